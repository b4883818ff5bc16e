// Rebuilds content/maps/ from the map sources in mapsrc/.
//
//   mapc [--check] [<source dir> [<output dir>]]
//
// --check writes nothing and fails when any output file differs from what is on disk.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "world/map_compiler.hpp"

namespace fs = std::filesystem;

// Compiles a whole source directory in memory, then compares each resulting text with the file on
// disk and rewrites just those that differ. Compile errors end the run before the output directory
// is created or touched. Exit status is 2 for surplus arguments and 1 for compile errors, a failed
// write or differences under --check.
int main(int argc, char** argv) {
  bool check = false;
  fs::path source_dir = fs::path(LOAMRIDGE_SOURCE_DIR) / "mapsrc";
  fs::path out_dir = fs::path(LOAMRIDGE_SOURCE_DIR) / "content" / "maps";
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: mapc [--check] [<source dir> [<output dir>]]\n");
      return 0;
    } else if (positional == 0) {
      // With one path given, out_dir keeps its default, so another source tree still writes into
      // content/maps.
      source_dir = argv[i];
      ++positional;
    } else if (positional == 1) {
      out_dir = argv[i];
      ++positional;
    } else {
      std::fprintf(stderr, "mapc: too many arguments\n");
      return 2;
    }
  }

  const auto set = loamridge::MapCompiler::compile_dir(source_dir);
  for (const auto& e : set.errors) std::fprintf(stderr, "%s\n", e.c_str());
  if (!set.ok()) return 1;

  int differing = 0;
  if (!check) fs::create_directories(out_dir);
  for (const auto& [file, text] : set.files) {
    const fs::path path = out_dir / file;
    // Binary mode on both read and write keeps newline translation out of the byte comparison.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream old;
    if (in) old << in.rdbuf();
    // A file that can't be opened counts as differing, even when the compiled text is empty.
    if (in && old.str() == text) continue;
    ++differing;
    if (check) {
      std::fprintf(stderr, "differs: %s\n", path.string().c_str());
      continue;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
      std::fprintf(stderr, "mapc: cannot write %s\n", path.string().c_str());
      return 1;
    }
    std::printf("wrote %s\n", path.string().c_str());
  }
  if (check && differing > 0) return 1;
  // Under --check this line is reached only with differing at 0.
  std::printf("%zu map files, %d %s\n", set.files.size(), differing, check ? "differ" : "written");
  return 0;
}
