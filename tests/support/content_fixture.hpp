// Writes a minimal but complete content set (right counts, 30 maps) into a directory,
// so loader tests can break one thing at a time.
#pragma once

#include <string>

#include "record/content_db.hpp"
#include "platform/json.hpp"
#include "support/temp_dir.hpp"

namespace loamridge::testing {

inline Json rows(const std::string& prefix, int count) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i) list.push_back({{"id", prefix + std::to_string(i)}});
  return list;
}

inline Json fixture_map(const std::string& id, int w = 8, int h = 6) {
  Json ground = Json::array();
  for (int i = 0; i < w * h; ++i) ground.push_back(0);
  return {{"id", id}, {"w", w}, {"h", h}, {"ground", ground}};
}

inline std::vector<std::string> fixture_map_ids() {
  std::vector<std::string> ids = {"farm", "town", "forest", "plaza", "mine"};
  for (int i = 1; i <= 12; ++i) ids.push_back("mine_t" + std::to_string(i));
  for (const char* id : {"farmhouse", "store", "smithy", "carpenter", "shelter", "coop", "greenhouse",
                         "house1", "house2", "house3", "nana_home", "anvil_home", "salty_home"}) {
    ids.push_back(id);
  }
  return ids;
}

// Every section as a JSON value; tests change one before writing.
inline Json fixture_sections() {
  Json s = Json::object();
  for (const auto id : ContentDb::CONTENT_FILES) s[std::string(id)] = Json::object();
  s["items"]["items"] = rows("item_", 105);
  s["crops"]["crops"] = rows("crop_", 16);
  s["fish"]["fish"] = rows("fish_", 15);
  s["npcs"]["npcs"] = rows("npc_", 6);
  s["festivals"]["festivals"] = rows("fest_", 4);
  s["requests"]["requests"] = rows("req_", 18);
  s["residents"]["candidates"] = rows("dog_", 6);
  s["scents"]["cases"] = rows("case_", 12);
  return s;
}

inline void write_content(const TempDir& dir, const Json& sections, int map_w = 8, int map_h = 6) {
  for (auto it = sections.begin(); it != sections.end(); ++it) {
    dir.write("content/" + it.key() + ".json", it.value().dump(2));
  }
  Json index = {{"maps", Json::array()}};
  for (const auto& id : fixture_map_ids()) {
    index["maps"].push_back(id);
    dir.write("content/maps/" + id + ".json", fixture_map(id, map_w, map_h).dump());
  }
  dir.write("content/maps/index.json", index.dump(2));
}

}  // namespace loamridge::testing
