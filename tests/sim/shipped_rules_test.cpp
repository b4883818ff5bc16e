// The rules over the shipped content: a content key spelled differently from what the rules
// read would fall back to its default without a word, so these check the values arrive.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/energy.hpp"
#include "sim/farming.hpp"
#include "sim/forage.hpp"
#include "sim/rules.hpp"
#include "sim/skills.hpp"
#include "sim/surface.hpp"

namespace loamridge {
namespace {

// Runs single rules against the shipped content and compares each result with the number the
// content itself holds. The content is loaded once and shared read-only, while each test starts a
// new game with an empty bag, so item counts begin at zero. Expected values are read with a
// default of -1 or checked to be present first in many places, so that a missing key shows up as a
// failure instead of agreeing with a rule's own fallback.
struct ShippedRules : ::testing::Test {
  static const ContentDb& content() {
    static ContentDb db{LOAMRIDGE_SOURCE_DIR};
    // A static initialiser runs once, so the load happens on the first call only. Its result is
    // dropped because SetUp checks the error list before each test.
    static const bool loaded = db.load_all();
    (void)loaded;
    return db;
  }
  void SetUp() override {
    ASSERT_TRUE(content().errors.empty()) << content().error_summary();
    game = std::make_unique<GameState>(content(), std::make_shared<MemoryStorage>());
    game->new_game();
    game->data["inventory"] = Json::array();
  }
  // The xp of the first threshold that reaches the level.
  std::int64_t xp_for(std::int64_t level) const {
    // Levels count from 1 and the array from 0, so level 4 reads index 3. The level must lie
    // between 1 and the number of thresholds.
    return json::whole_or(json::get_arr(content().section("skills"), "thresholds")[static_cast<std::size_t>(level - 1)], 0);
  }
  std::unique_ptr<GameState> game;
};

TEST_F(ShippedRules, SkillPerksAndPassivesComeFromTheSkillsSection) {
  const Json& skills = content().section("skills");
  ASSERT_FALSE(json::get_arr(skills, "thresholds").empty());

  // The can's perk: the latest reached "canCharges" row adds to the tier-0 can.
  for (const std::int64_t level : {4, 8}) {
    game->data["skills"]["farming"]["xp"] = xp_for(level);
    const Json perk = Skills::milestone_latest(game->data, content(), "farming", "canCharges");
    ASSERT_FALSE(perk.is_null()) << level;
    // The expected capacity adds the latest perk alone to the base of 40; earlier rows are not
    // summed.
    EXPECT_EQ(Farming::can_capacity(game->data, content()), 40 + json::whole_or(perk, 0)) << level;
  }
  // Guards the loop above, where a perk that was not a whole number would count as 0 and could
  // still match.
  EXPECT_GT(Farming::can_capacity(game->data, content()), 40);

  // The tool price follows the content's passives, not only the built-in defaults.
  game->data["skills"]["farming"]["xp"] = xp_for(5);
  const double floor = Rules::content_num(content(), "skills", {"passives", "toolEnergyFloor"}, -1.0);
  const double per_level = Rules::content_num(content(), "skills", {"passives", "toolEnergyPerLevel"}, -1.0);
  ASSERT_GE(floor, 0.0);
  // The cost starts at 2.0 and changes by the per-level amount five times, but does not drop under
  // the floor. With -0.1 per level it would be 1.5, or the floor if that is higher.
  EXPECT_DOUBLE_EQ(Energy::tool_energy_cost(game->data, content(), "farming"), std::max(floor, 2.0 + per_level * 5));
  EXPECT_TRUE(json::get_obj(json::get_obj(skills, "passives"), "quality").contains("silverCap"));
}

TEST_F(ShippedRules, EatingAShippedCropRestoresItsEnergy) {
  const Json& row = content().item("pawsnip");
  const double gain = json::get_num(row, "energy", 0.0);
  ASSERT_GT(gain, 0.0);
  game->add_item({{"id", "pawsnip"}, {"qty", 1}});
  game->data["energy"] = 50;
  ASSERT_TRUE(Energy::eat(*game, "pawsnip").ok());
  EXPECT_DOUBLE_EQ(game->data["energy"].get<double>(), 50 + gain);
  // The seed is not in the bag either, so this also fixes which refusal is given: not_edible.
  EXPECT_EQ(Energy::eat(*game, "seed_pawsnip").error(), "not_edible");
}

TEST_F(ShippedRules, ForageSpawnsOnTheMapsSlotsAndPicksUp) {
  game->data["season"] = "spring";
  game->data["weather"] = "sunny";
  std::set<std::tuple<std::string, std::int64_t, std::int64_t>> slots;
  for (const char* map_id : {"town", "forest"}) {
    const Json& map = content().map_by_id(map_id);
    const std::int64_t w = json::get_int(map, "w", 0);
    ASSERT_GT(w, 0) << map_id;
    const Json& cells = json::get_arr(json::get_obj(map, "spawns"), "forage");
    ASSERT_FALSE(cells.empty()) << map_id;
    for (const Json& cell : cells) {
      const std::int64_t i = json::whole_or(cell, 0);
      std::string logical = map_id;
      // Forage cells from 60% of the forest's width onward count as creek. With a width of 40 the
      // border is column 24, so cell 65, at column 25 and row 1, belongs to creek.
      if (logical == "forest" && i % w >= static_cast<std::int64_t>(static_cast<double>(w) * 0.6)) logical = "creek";
      slots.insert({logical, i % w, i / w});
    }
  }
  // A night may bring no spawns, so up to ten are tried, stopping at the first that does.
  for (int night = 0; night < 10 && game->data["forage"]["spawns"].empty(); ++night) Farming::respawn_forage(*game);
  const Json spawns = game->data["forage"]["spawns"];
  ASSERT_FALSE(spawns.empty());
  EXPECT_LE(spawns.size(), 8u);
  for (const Json& s : spawns) {
    EXPECT_TRUE(slots.count({s["map"].get<std::string>(), s["x"].get<std::int64_t>(), s["y"].get<std::int64_t>()}))
        << s.dump();
    const Json& row = Farming::forage_row(content(), s["id"].get<std::string>());
    EXPECT_EQ(json::get_str(row, "season"), "spring") << s.dump();
    EXPECT_FALSE(content().item(s["id"].get<std::string>()).empty()) << s.dump();
  }

  const Json& first = spawns[0];
  // A spawn stores the logical name, which can be creek, so it is turned back into the map that
  // picking up expects.
  auto r = Farming::pick_up_forage(*game, Farming::forage_map_for_spawn(first["map"].get<std::string>()),
                                   first["x"].get<int>(), first["y"].get<int>());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(game->count_item(first["id"].get<std::string>()), 1);
  // The total must equal one pickup's xp, and the default of -1 keeps a missing key from matching.
  EXPECT_EQ(game->data["skills"]["foraging"]["xp"],
            Rules::content_whole(content(), "skills", {"verbXp", "foragePickup"}, -1));
}

TEST_F(ShippedRules, ClearingAShippedTreeAndRock) {
  const MapData forest(content().map_by_id("forest"));
  int tree = -1, rock = -1;
  for (std::size_t i = 0; i < forest.decor.size(); ++i) {
    const MapDecor& row = forest.decor[i];
    const int found = Surface::decor_index_at(forest, row.x, row.y);
    // Rows whose tile resolves to another decor row are skipped, since a hit aimed at that tile
    // would land on the other one.
    if (found != static_cast<int>(i)) continue;
    if (tree < 0 && Surface::prop_class(row.prop) == Surface::PropClass::tree) tree = found;
    if (rock < 0 && Surface::prop_class(row.prop) == Surface::PropClass::rock) rock = found;
  }
  ASSERT_GE(tree, 0);
  ASSERT_GE(rock, 0);
  // Strikes up to ten times and returns the result of the hit that broke the target or was
  // refused. If neither happens it returns null, and the item checks below fail.
  const auto hit_until_broken = [&](int index, std::string_view tool) {
    const MapDecor& row = forest.decor[static_cast<std::size_t>(index)];
    Json last;
    for (int i = 0; i < 10; ++i) {
      ActionResult r = Surface::hit(*game, forest, "forest", row.x, row.y, tool);
      EXPECT_TRUE(r.ok()) << r.error();
      if (!r.ok() || r["broken"] == true) return std::move(r).release();
    }
    return last;
  };
  const Json felled = hit_until_broken(tree, "axe");
  EXPECT_EQ(felled["item"], "wood");
  EXPECT_FALSE(content().item("wood").empty());
  // Exactly one felling's xp is expected, so the hits before the last must add none.
  EXPECT_EQ(game->data["skills"]["foraging"]["xp"], Rules::content_whole(content(), "skills", {"verbXp", "treeFell"}, -1));
  const Json broken = hit_until_broken(rock, "pick");
  EXPECT_EQ(broken["item"], "stone");
  EXPECT_FALSE(content().item("stone").empty());
  EXPECT_EQ(game->data["skills"]["mining"]["xp"], Rules::content_whole(content(), "skills", {"verbXp", "rockBreak"}, -1));
  // SetUp emptied the bag, so these amounts come from the one tree and the one rock.
  EXPECT_EQ(game->count_item("wood"), 3);
  EXPECT_EQ(game->count_item("stone"), 2);
}

}  // namespace
}  // namespace loamridge
