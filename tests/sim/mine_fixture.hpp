// Mine content in memory: twelve small template maps, a skills table with mining perks, and
// the shipped content for the pinned floors.
#pragma once

#include <functional>
#include <memory>

#include "platform/storage.hpp"
#include "record/rng.hpp"
#include "sim/mine.hpp"
#include "sim_fixture.hpp"

namespace loamridge::testing {

// A template of w x h open cells with the given spawn lists and anchors.
inline Json mine_template(const std::string& id, int w, int h, const Json& rock, const Json& hazard,
                          const Json& anchors = {{"entry", {{"x", 0}, {"y", 0}}}, {"exit", {{"x", 1}, {"y", 0}}}}) {
  return {{"id", id}, {"w", w}, {"h", h}, {"solid", Json::array()}, {"anchors", anchors},
          {"spawns", {{"rock", rock}, {"hazard", hazard}}}};
}

inline Json cell_range(int from, int to) {
  Json list = Json::array();
  for (int c = from; c < to; ++c) list.push_back(c);
  return list;
}

// The first generator state from `from` on whose draws satisfy the test.
inline std::uint32_t find_state(const std::function<bool(Rng&)>& test, std::uint32_t from = 1) {
  for (std::uint32_t s = from; s < from + 5000000; ++s) {
    Rng rng(s);
    if (test(rng)) return s;
  }
  ADD_FAILURE() << "no generator state found";
  return 0;
}

inline const ContentDb& shipped_content() {
  static ContentDb db{LOAMRIDGE_SOURCE_DIR};
  static const bool loaded = db.load_all();
  (void)loaded;
  return db;
}

struct MineFixture : SimFixture {
  void SetUp() override {
    db.data["skills"] = {{"thresholds", {100, 380, 770, 1300, 2150, 3300, 4800, 6900, 10000, 15000}},
                         {"passives", {{"quality", {{"goldBase", 0.0}, {"goldPerLevel", 0.0}, {"silverBase", 0.0},
                                                    {"silverPerLevel", 0.0}, {"silverCap", 0.6}}}}},
                         {"milestones", Json::object()},
                         {"verbXp", {{"rockBreak", 5}}}};
    db.data["mine"] = {{"templates", Json::object()},
                       {"modifiers", Json::array()},
                       {"discoveries", Json::array({{{"band", "copper"}, {"flag", "mine_note_copper"},
                                                     {"itemId", "note_copper"}, {"almanacId", "note_copper"},
                                                     {"title", "Copper strata"}},
                                                    {{"band", "copper"}, {"flag", "second_copper"},
                                                     {"itemId", "note_other"}, {"almanacId", "note_other"}},
                                                    {{"band", "iron"}, {"flag", "mine_note_iron"}, {"itemId", "note_iron"},
                                                     {"almanacId", "note_iron"}, {"title", "Iron strata"},
                                                     {"consequence", {{"flag", "x"}, {"type", "ignored"}}}}})}};
    // Every template: a 20 x 10 room, rocks on the even cells of rows 2-7.
    Json rocks = Json::array();
    for (int c = 40; c < 160; c += 2) rocks.push_back(c);
    for (const auto id : Mine::TEMPLATES) {
      db.maps[std::string(id)] = mine_template(std::string(id), 20, 10, rocks, Json::array({41, 63, 85, 107, 129, 151, 5}));
    }
    start();
    clear_bag();
  }
  // Enters a floor, failing the test on a refusal.
  Json& enter(std::int64_t floor) {
    const ActionResult r = Mine::enter_floor(*game, floor);
    EXPECT_TRUE(r.ok()) << r.error();
    return record()["run"]["mine"];
  }
  Json& floor_record() { return record()["run"]["mine"]; }
  // Replaces the floor's rocks with bare ones at the given tiles.
  void set_rocks(const std::vector<std::pair<int, int>>& tiles, const Json& node = Json()) {
    Json rocks = Json::array();
    const std::int64_t w = floor_record()["w"].get<std::int64_t>();
    for (const auto& [x, y] : tiles) {
      rocks.push_back({{"idx", y * w + x}, {"x", x}, {"y", y}, {"hits_taken", 0}, {"broken", false}, {"ore_node", node}});
    }
    floor_record()["rocks"] = rocks;
  }
  void set_level(std::string_view skill, std::int64_t xp) { record()["skills"][std::string(skill)]["xp"] = xp; }
  std::int64_t count(std::string_view id) const { return game->count_item(id); }
};

}  // namespace loamridge::testing
