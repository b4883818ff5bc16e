// The whole list of pictures the game can ask for, worked out from the content, the maps and
// the name tables, with each picture's class, size and drawing parameters. The `artlist` tool
// prints it for the art generator; the names test checks every entry against the shipped files.
#pragma once

#include <string>
#include <vector>

#include "platform/json.hpp"

namespace loamridge {

class ContentDb;

struct ArtEntry {
  std::string path;  // relative to the data root: "assets/art/prop.oak_fall.2.png"
  std::string cls;   // ground, transition, tilled, minebed, minewall, interior_wall, prop, facade,
                     // building, crop, state, hero, villager, hen, item, mine_motif, landmark,
                     // modifier_scene, title
  int w = 0;
  int h = 0;
  Json params = Json::object();
  std::vector<std::string> askers;  // who asks, "tree3 on forest in fall"
};

struct ArtCatalog {
  std::vector<ArtEntry> entries;  // sorted by path
  std::vector<std::string> errors;  // contradictions in the sources, such as two door columns
  const ArtEntry* find(std::string_view path) const;
};

ArtCatalog build_art_catalog(const ContentDb& content);

// One entry as a JSON object (path, class, w, h, params, askers).
Json art_entry_json(const ArtEntry& entry);

}  // namespace loamridge
