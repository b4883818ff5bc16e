// A late-game record shared by the benchmarks: a planted farm, a full bag, every villager
// at high hearts and a year of mail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/map_data.hpp"

namespace loamridge {

// Starts a new game and then writes over parts of its record, so anything already in the state's
// data is lost. The content must be loaded beforehand, because the bag comes from the item rows
// and the crops from the farm map.
inline void make_late_game(GameState& state, std::optional<std::int64_t> seed = std::nullopt) {
  state.new_game("Pippo", seed);
  Json& r = state.data;
  r["year"] = 2;
  r["season"] = "winter";
  r["day"] = 27;
  r["gold"] = 250000;
  r["upgrades"]["backpack"] = true;
  r["inventory"] = Json::array();
  const Json& items = json::get_arr(state.content.section("items"), "items");
  for (std::size_t i = 0; i < 24 && i < items.size(); ++i) {
    // Quantities climb by seven: the first stack holds 1, the second 8 and a 24th 162. Stacks 1,
    // 4, 7 and so on are silver.
    Json stack = {{"id", items[i]["id"]}, {"qty", 1 + static_cast<int>(i) * 7}};
    if (i % 3 == 1) stack["quality"] = "silver";
    r["inventory"].push_back(stack);
  }
  // Worked out from the finished bag, so this has to follow the loop that fills it.
  r["favourites"] = GameState::default_favourites(r["inventory"]);
  const MapData farm(state.content.map_by_id("farm"));
  for (int index : farm.tillable) {
    // Cells are numbered row by row: on a map 40 wide, index 83 becomes "3,2".
    const std::string key = std::to_string(index % farm.w) + "," + std::to_string(index / farm.w);
    r["farm"]["tilled"][key] = "wet";
    r["farm"]["crops"][key] = {{"id", "crop_pawsnip"}, {"stage", 3}, {"days_in_stage", 1}, {"watered", true}, {"regrowing", false}};
  }
  for (int i = 0; i < 12; ++i) {
    r["machines"][std::to_string(2 + i) + ",2"] = {{"type", i % 2 ? "furnace" : "jam_pot"}, {"item_id", nullptr}, {"ticks_left", 0}, {"unit", i % 2 ? "ticks" : "days"}};
  }
  // The villagers are the keys that new_game put in hearts; none are named here.
  for (auto it = r["hearts"].begin(); it != r["hearts"].end(); ++it) {
    it.value() = 1800;
    Json lines = Json::array();
    for (int i = 0; i < 14; ++i) lines.push_back(it.key() + "_line_" + std::to_string(i));
    r["dialogue_recent"][it.key()] = lines;
    r["discovered_tastes"][it.key()] = {{"loved", Json::array({"item_a", "item_b"})}};
  }
  for (int day = 0; day < 112; ++day) {
    // Days 0 to 109 are read, which leaves the last two letters unread.
    r["mail"].push_back({{"id", "letter_" + std::to_string(day)}, {"read", day < 110}, {"fills", {{"name", "Pippo"}}}});
    r["stats"]["day_" + std::to_string(day)] = day * 3;
  }
  for (const char* category : {"crops", "fish", "forage"}) {
    for (int i = 0; i < 30; ++i) r["collections"][category][std::string(category) + "_" + std::to_string(i)] = i + 1;
  }
  r["animals"]["hens"] = Json::array({{{"id", "hen_1"}, {"name", "Dot"}}, {{"id", "hen_2"}, {"name", "Pea"}}});
}

}  // namespace loamridge
