// Entry point. For now it loads and checks the content; the window and game come later.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "record/content_db.hpp"

int main(int argc, char** argv) {
  std::filesystem::path data_root;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
      data_root = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: loamridge [--data DIR]\n");
      return 0;
    } else {
      std::fprintf(stderr, "loamridge: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (data_root.empty()) data_root = loamridge::default_data_root(argv[0]);

  loamridge::ContentDb content(data_root);
  if (!content.load_all()) {
    std::fprintf(stderr, "loamridge: content failed to load: %s\n", content.error_summary().c_str());
    return 1;
  }
  std::printf("loamridge: content loaded from %s\n", data_root.string().c_str());
  return 0;
}
