/*
 * Checks how tool hits wear down and clear trees, stumps and rocks that stand as decor rows on a
 * map. The fixture holds one small map, and hit() sends a strike at a tile through Surface::hit
 * against the shared game record. A struck tile resolves to a row index, and that index with the
 * map id keys the run's damage and gone tables, so replacing the run record makes the props whole
 * again. The tests go from footprints and tile lookup to hit counts, yields, refusals, energy and
 * a full bag.
 */
#include <gtest/gtest.h>

#include "farm_fixture.hpp"
#include "sim/surface.hpp"

namespace loamridge {
namespace {

using Types = std::vector<std::string>;

struct SurfaceTest : testing::FarmFixture {
  MapData map;
  void SetUp() override {
    FarmFixture::SetUp();
    // With no milestones, yields and level-up unlock lists stay at their base values; the wood
    // perk test adds its own rows.
    db.data["skills"]["milestones"] = Json::object();
    // A row's position is part of its key, as in "forest:0" and "forest:3", so add new rows at the
    // end or the tests will look up the wrong props.
    map = MapData(Json{{"id", "forest"}, {"w", 60}, {"h", 40},
                       {"decor", Json::array({{{"prop", "oak"}, {"x", 10}, {"y", 10}},       // 0: 3 x 4
                                              {{"prop", "boulder"}, {"x", 20}, {"y", 20}},   // 1: 2 x 2
                                              {{"prop", "stump"}, {"x", 30}, {"y", 5}},      // 2
                                              {{"prop", "rock1"}, {"x", 31}, {"y", 5}},      // 3
                                              {{"prop", "bench"}, {"x", 40}, {"y", 5}},      // 4: not clearable
                                              {{"prop", "pine"}, {"x", 50}, {"y", 5}}})}});  // 5: 2 x 2
  }
  ActionResult hit(int x, int y, std::string_view tool = "") { return Surface::hit(*game, map, "forest", x, y, tool); }
  // Looks the table up afresh on each call, because a reference kept from before would dangle once
  // a test replaces the run record.
  Json& run_surface() { return record()["run"]["surface"]; }
};

TEST(SurfaceProps, FootprintsAndBlockingTiles) {
  struct Case {
    const char* prop;
    int w, h;
    std::vector<std::pair<int, int>> solid;  // offsets from the top-left
  };
  const Case cases[] = {
      {"tree1", 3, 4, {{1, 3}}}, {"blossom", 3, 4, {{1, 3}}}, {"pine", 2, 2, {{0, 1}}},
      {"boulder", 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},    {"rock2", 1, 1, {{0, 0}}},
      {"stump", 1, 1, {{0, 0}}},                              {"bench", 1, 1, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Surface::prop_size(c.prop), std::make_pair(c.w, c.h)) << c.prop;
    const MapDecor row{c.prop, 5, 7};
    std::vector<std::pair<int, int>> solid;
    int covered = 0;
    // The scan reaches one tile past the largest footprint on all sides: 3 x 4 covers offsets 0 to
    // 2 and 0 to 3, so -1 to 3 and -1 to 4 would show a prop spilling over.
    for (int dy = -1; dy <= 4; ++dy) {
      for (int dx = -1; dx <= 3; ++dx) {
        if (Surface::decor_solid_at(row, 5 + dx, 7 + dy)) solid.emplace_back(dx, dy);
        covered += Surface::decor_covers(row, 5 + dx, 7 + dy);
        // The world's collision reads the same rule.
        EXPECT_EQ(Surface::decor_solid_at(row, 5 + dx, 7 + dy), decor_blocks_tile(row, 5 + dx, 7 + dy)) << c.prop;
      }
    }
    // Row by row, the order in which the table lists its offsets, since comparing vectors depends
    // on order.
    std::sort(solid.begin(), solid.end(), [](auto a, auto b) { return std::tie(a.second, a.first) < std::tie(b.second, b.first); });
    EXPECT_EQ(solid, c.solid) << c.prop;
    EXPECT_EQ(covered, c.w * c.h) << c.prop;
  }
  EXPECT_EQ(Surface::decor_key("town", 12), "town:12");
  // Every tree but the pine stands on 3 x 4; the named table is what the rules read.
  for (const std::string_view tree : Surface::TREE_PROPS) {
    const auto listed = std::find_if(Surface::PROP_SIZES.begin(), Surface::PROP_SIZES.end(),
                                     [&](const Surface::PropSize& s) { return s.prop == tree; });
    // Stops here for a tree without a size row, as the next line dereferences the iterator.
    ASSERT_NE(listed, Surface::PROP_SIZES.end()) << tree;
    EXPECT_EQ(std::make_pair(listed->w, listed->h), tree == "pine" ? std::make_pair(2, 2) : std::make_pair(3, 4)) << tree;
  }
}

TEST_F(SurfaceTest, FindsTheRowOnTheTileBeforeACoveringOne) {
  EXPECT_EQ(Surface::decor_index_at(map, 10, 10), 0);
  // The far corner of the oak: 10 + 2 across and 10 + 3 down. One tile further right, at 13,
  // nothing is found.
  EXPECT_EQ(Surface::decor_index_at(map, 12, 13), 0);
  EXPECT_EQ(Surface::decor_index_at(map, 13, 13), -1);
  EXPECT_EQ(Surface::decor_index_at(map, 21, 21), 1);
  // The bench stands on this tile, but a prop that can't be cleared gives -1, just like bare
  // ground.
  EXPECT_EQ(Surface::decor_index_at(map, 40, 5), -1);
  EXPECT_EQ(Surface::decor_index_at(map, 51, 6), 5);
  // A rock standing inside a tree's footprint answers on its own tile only.
  map.decor.push_back({"rock2", 11, 11});
  EXPECT_EQ(Surface::decor_index_at(map, 11, 11), 6);
  EXPECT_EQ(Surface::decor_index_at(map, 11, 12), 0);
}

TEST_F(SurfaceTest, HitsNeededByTier) {
  struct Case {
    int x, y;
    const char* tool;
    std::array<int, 4> hits;
  };
  const Case cases[] = {{11, 12, "axe", {4, 3, 2, 1}}, {30, 5, "axe", {2, 2, 1, 1}}, {21, 20, "pick", {2, 1, 1, 1}},
                        {50, 5, "axe", {4, 3, 2, 1}}};
  for (const auto& c : cases) {
    for (int tier = 0; tier < 4; ++tier) {
      // A fresh run for each tier; otherwise the prop broken at the tier before would answer
      // already_gone.
      record()["run"] = new_run_record();
      record()["tool_tiers"][c.tool] = tier;
      int hits = 0;
      ActionResult r = ActionResult::fail("none");
      do {
        r = hit(c.x, c.y, c.tool);
        ASSERT_TRUE(r.ok()) << r.error();
        ++hits;
        if (!r["broken"].get<bool>()) {
          EXPECT_EQ(r["hits_left"], c.hits[tier] - hits);
        }
      } while (!r["broken"].get<bool>() && hits < 10);
      // The loop gives up after 10 hits, well above the largest expected count of 4, so a prop
      // that never breaks fails here instead of hanging the test.
      EXPECT_EQ(hits, c.hits[tier]) << c.x << "," << c.y << " tier " << tier;
      EXPECT_EQ(r["tool"], c.tool);
    }
  }
}

TEST_F(SurfaceTest, FellingATreeAtTierZero) {
  record()["energy"] = 100;
  for (int left : {3, 2, 1}) {
    auto r = hit(12, 13, "axe");
    // Comparing dumped text pins the order of the keys as well as their values.
    EXPECT_EQ(r.json().dump(), Json({{"events", Json::array()}, {"broken", false}, {"tool", "axe"}, {"hits_left", left}}).dump());
  }
  // Damage counts the hits landed, not those left: 3 of the 4 an oak takes at tier 0.
  EXPECT_EQ(run_surface()["damage"]["forest:0"], 3);
  auto r = hit(12, 13, "axe");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.events().dump(),
            R"([{"type":"surface_clear","map":"forest","x":12,"y":13,"prop":"oak","item":"wood","qty":3},)"
            R"({"type":"xp_applied","skill":"foraging","amount":8,"levelups":[]}])");
  EXPECT_EQ(r["broken"], true);
  EXPECT_EQ(r["queued"], false);
  EXPECT_EQ(game->count_item("wood"), 3);
  EXPECT_EQ(record()["skills"]["foraging"]["xp"], 8);
  EXPECT_FALSE(run_surface()["damage"].contains("forest:0"));
  EXPECT_EQ(run_surface()["gone"]["forest:0"], true);
  // Four hits at 2 energy each: 100 - 8 = 92.
  EXPECT_DOUBLE_EQ(record()["energy"].get<double>(), 92.0);
  // Gone is kept per row, so a different tile of the felled oak is refused too.
  EXPECT_EQ(hit(10, 10, "axe").error(), "already_gone");
  EXPECT_EQ(hit(11, 11).error(), "already_gone");

  // The next morning everything stands again, and yesterday's damage is gone.
  record()["run"] = new_run_record();
  EXPECT_EQ(hit(10, 10, "axe")["hits_left"], 3);
}

TEST_F(SurfaceTest, StumpsGiveNoXpAndRocksGiveStone) {
  record()["tool_tiers"]["axe"] = 1;
  EXPECT_EQ(hit(30, 5)["hits_left"], 1);
  auto stump = hit(30, 5);
  EXPECT_EQ(types(stump.events()), Types{"surface_clear"});
  EXPECT_EQ(stump["levelups"], Json::array());
  EXPECT_EQ(stump["qty"], 1);
  EXPECT_EQ(record()["skills"]["foraging"]["xp"], 0);

  // Raises the boulder's xp to 100 so that one break reaches mining level 1 and the level-up list
  // has something to show.
  db.data["skills"]["verbXp"] = {{"rockBreak", 100}};
  // This hit and the next land on different tiles of the same boulder and add up to the 2 it needs
  // at tier 0.
  hit(20, 21, "pick");
  auto rock = hit(21, 21, "pick");
  EXPECT_EQ(rock["item"], "stone");
  EXPECT_EQ(rock["qty"], 2);
  EXPECT_EQ(rock["levelups"].dump(), R"([{"skill":"mining","level":1,"unlocks":[]}])");
  EXPECT_EQ(rock.events()[1]["amount"], 100);
  EXPECT_EQ(game->count_item("stone"), 2);
}

TEST_F(SurfaceTest, RefusalsInOrderSpendNothing) {
  record()["energy"] = 50;
  EXPECT_EQ(hit(40, 5, "axe").error(), "nothing_to_clear");
  run_surface()["gone"]["forest:3"] = true;
  EXPECT_EQ(hit(31, 5, "axe").error(), "already_gone");
  auto wrong = hit(30, 5, "pick");
  EXPECT_EQ(wrong.json().dump(), R"({"error":"wrong_tool","required":"axe"})");
  record()["tool_pending"] = {{"tool", "pick"}};
  // The pick is away, yet an axe on the boulder still reports wrong_tool: the tool's kind is
  // checked before its absence.
  EXPECT_EQ(hit(20, 20, "axe").error(), "wrong_tool");
  EXPECT_EQ(hit(20, 20, "pick").error(), "tool_out");
  EXPECT_EQ(hit(20, 20).error(), "tool_out");
  EXPECT_EQ(record()["energy"], 50);
  EXPECT_TRUE(run_surface()["damage"].empty());
  EXPECT_TRUE(hit(10, 10, "axe").ok());  // trees can still be felled
}

TEST_F(SurfaceTest, LowEnergyStillHitsAndReportsFirst) {
  record()["energy"] = 1;
  record()["tool_tiers"]["pick"] = 3;
  auto r = hit(31, 5);
  EXPECT_EQ(types(r.events()), (Types{"exhausted", "surface_clear", "xp_applied"}));
  // The full cost of 2 is taken from 1, so energy may go below zero; exhaustion is reported ahead
  // of the clear but doesn't stop the hit.
  EXPECT_DOUBLE_EQ(record()["energy"].get<double>(), -1.0);
}

TEST_F(SurfaceTest, WoodPerkAndAFullBagQueueTheYield) {
  // Both perks are reached with the xp set below, and their values add up: 1.7 + 1 = 2.7.
  db.data["skills"]["milestones"]["foraging"] = Json::array({{{"level", 1}, {"type", "treeWoodBonus"}, {"value", 1.7}},
                                                             {{"level", 2}, {"type", "treeWoodBonus"}, {"value", 1}}});
  record()["skills"]["foraging"]["xp"] = 400;
  record()["tool_tiers"]["axe"] = 3;
  fill_bag(12);
  auto r = hit(10, 10);
  EXPECT_EQ(r["qty"], 5);  // 3 + 2.7, fraction dropped
  EXPECT_EQ(r["queued"], true);
  // The whole yield of 5 waits as one pending reward.
  EXPECT_EQ(record()["pending_rewards"].dump(), R"([{"id":"wood","qty":5}])");
}

}  // namespace
}  // namespace loamridge
