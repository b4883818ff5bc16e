// Content just large enough for the validator's ceilings to admit an honest record:
// 105 items and no amount above 1 give 105 slots, 11025 per stack and 1157625 gold.
#pragma once

#include <string>

#include "record/content_db.hpp"
#include "platform/json.hpp"

namespace loamridge::testing {

inline ContentDb record_content() {
  ContentDb db;
  Json items = Json::array();
  for (int i = 0; i < 105; ++i) items.push_back({{"id", "item_" + std::to_string(i)}});
  db.data["items"] = {{"items", items}};
  db.data["npcs"] = {{"npcs", Json::array({{{"id", "nana"}}, {{"id", "anvil"}}})}};
  Json cases = Json::array();
  for (int i = 0; i < 12; ++i) cases.push_back({{"id", "case_" + std::to_string(i)}});
  db.data["scents"] = {{"cases", cases}};
  Json requests = Json::array();
  for (int i = 0; i < 18; ++i) requests.push_back({{"id", "req_" + std::to_string(i)}});
  db.data["requests"] = {{"requests", requests}, {"rules", {{"slots", 2}}}};
  return db;
}

}  // namespace loamridge::testing
