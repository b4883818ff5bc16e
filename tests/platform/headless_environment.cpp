// Every test runs headless: SDL's dummy video and audio drivers and OpenAL's null output,
// set here before any test starts SDL (an outer environment that names others wins). The
// leak suppressions for system libraries come from tests/lsan.supp.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const bool g_headless = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  return true;
}();

std::string read_suppressions() {
  std::ifstream in(LOAMRIDGE_SOURCE_DIR "/tests/lsan.supp");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Never destroyed: LeakSanitizer reads it after the static destructors have run.
const std::string& g_suppressions = *new std::string(read_suppressions());

}  // namespace

// Read by LeakSanitizer when it checks for leaks at exit.
extern "C" const char* __lsan_default_suppressions() { return g_suppressions.c_str(); }
