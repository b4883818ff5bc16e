// `startup_baseline FILE`: the minimal SDL screenshot the game's start-up is measured against.
#include <cstdio>

#include "platform/sdl/baseline_frame.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: startup_baseline FILE\n");
    return 2;
  }
  return loamridge::write_cleared_frame(argv[1], 960, 540);
}
