// Prints every picture the game can ask for, with its class, size and drawing parameters.
//
//   artlist [--json] [<data root>]
//
// The art generator reads the --json form; the plain form is one picture a line for people.
// Exits 1 when the content cannot be read or its sources contradict each other.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "record/content_db.hpp"
#include "world/art_catalog.hpp"

int main(int argc, char** argv) {
  bool as_json = false;
  std::filesystem::path root = LOAMRIDGE_SOURCE_DIR;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--json") == 0) {
      as_json = true;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: artlist [--json] [<data root>]\n");
      return 0;
    } else {
      root = argv[i];
    }
  }
  loamridge::ContentDb content(root);
  if (!content.load_all()) {
    std::fprintf(stderr, "artlist: %s\n", content.error_summary().c_str());
    return 1;
  }
  const loamridge::ArtCatalog catalog = loamridge::build_art_catalog(content);
  for (const std::string& e : catalog.errors) std::fprintf(stderr, "artlist: %s\n", e.c_str());
  if (as_json) {
    loamridge::Json out = loamridge::Json::array();
    for (const auto& e : catalog.entries) out.push_back(loamridge::art_entry_json(e));
    std::printf("%s\n", out.dump(1).c_str());
  } else {
    for (const auto& e : catalog.entries) {
      std::printf("%-56s %-14s %4dx%-4d %s\n", e.path.c_str(), e.cls.c_str(), e.w, e.h, e.params.dump().c_str());
    }
  }
  return catalog.errors.empty() ? 0 : 1;
}
