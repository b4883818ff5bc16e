/*
 * Covers the parts of the mine that are remembered or forgotten between visits: the nightly reset,
 * springs and caches on deep floors, geode cracking and the quarry. Most cases write straight into
 * the game record, call one Mine function and compare its result with the record left behind.
 * Where chance matters, the generator is first set to a state found by search, so the outcome and
 * the number of draws are known in advance.
 */
#include <gtest/gtest.h>

#include "sim/mine.hpp"
#include "sim_fixture.hpp"

namespace loamridge {
namespace {

struct MineNightTest : testing::SimFixture {
  void SetUp() override { start(); }
};

TEST_F(MineNightTest, NightDropsTheFloorAndTheQuarryAndKeepsTheRest) {
  record()["run"]["mine"] = {{"floor", 3}, {"rocks", Json::array()}};
  record()["run"]["quarry"] = {{"rocks", Json::array()}, {"hazards", Json::array()}};
  record()["run"]["day_luck"] = 0.5;
  // This counter lives in the top-level mine object, not in run.mine, so dropping the floor must
  // not reset it.
  record()["mine"]["ladder_pity"] = 7;
  Mine::settle_night(record());
  EXPECT_TRUE(record()["run"]["mine"].is_null());
  EXPECT_TRUE(record()["run"]["quarry"].is_null());
  EXPECT_EQ(record()["run"]["day_luck"], 0.5);
  EXPECT_EQ(record()["mine"]["ladder_pity"], 7);
}

TEST_F(MineNightTest, NightWithoutARunRecordMakesOne) {
  record().erase("run");
  Mine::settle_night(record());
  // This check has to come before the lookups below: indexing a non-const Json object with an
  // absent key inserts a null, so afterwards the key would be there in any case.
  EXPECT_TRUE(record()["run"].contains("mine"));
  EXPECT_TRUE(record()["run"]["mine"].is_null());
  EXPECT_TRUE(record()["run"]["quarry"].is_null());
}

}  // namespace
}  // namespace loamridge

#include "mine_fixture.hpp"
#include "sim/game_event.hpp"

namespace loamridge {
namespace {

using testing::find_state;
using Types = std::vector<std::string>;

struct MineDeep : testing::MineFixture {
  void SetUp() override {
    MineFixture::SetUp();
    record()["flags"]["deep_mine"] = true;
  }
};

TEST_F(MineDeep, SpringHealsOncePerFloorAndDay) {
  struct Case {
    std::int64_t hp;
    const char* error;
    std::int64_t healed;
  };
  // The base cap is 50 and a drink heals at most 20: 45 gains only 5, and 10 rises to 30. At 50
  // the drink is refused, and 70 stays 70 instead of being cut to the cap.
  for (const Case c : {Case{45, "", 5}, Case{10, "", 20}, Case{50, "full_health", 0}, Case{70, "full_health", 0}}) {
    // The cases share one date and floor, so the claim from the first would make the second fail
    // with already_claimed.
    record()["mine"]["spring_claims"] = Json::array();
    record()["hp"] = c.hp;
    enter(20);
    const ActionResult r = Mine::claim_deep_event(*game);
    EXPECT_EQ(r.error(), c.error) << c.hp;
    EXPECT_EQ(record()["hp"], c.hp + c.healed) << c.hp;
    if (r.ok()) {
      EXPECT_EQ(r.events()[0], (Json{{"type", "deep_spring"}, {"floor", 20}, {"healed", c.healed}}));
      // The key combines the date with the floor, which is why a claim stops counting once the day
      // changes.
      EXPECT_EQ(record()["mine"]["spring_claims"], Json::array({"1:spring:1:20"}));
    } else {
      EXPECT_EQ(floor_record()["event"]["claimed"], false);  // stays available
    }
  }
  // Drunk today: announced again on re-entry, but already claimed.
  record()["hp"] = 10;
  enter(20);
  ASSERT_TRUE(Mine::claim_deep_event(*game).ok());
  // Health is lowered again so that full_health cannot be the reason for the refusal and a second
  // heal would show.
  record()["hp"] = 10;
  EXPECT_EQ(types(Mine::enter_floor(*game, 20).events()).back(), "deep_landmark");
  EXPECT_EQ(Mine::claim_deep_event(*game).error(), "already_claimed");
  EXPECT_EQ(floor_record()["event"]["claimed"], true);
  EXPECT_EQ(Mine::claim_deep_event(*game).error(), "already_claimed");
  EXPECT_EQ(record()["hp"], 10);
  // The next day it heals again.
  record()["day"] = 2;
  enter(20);
  EXPECT_TRUE(Mine::claim_deep_event(*game).ok());
  EXPECT_EQ(record()["hp"], 30);
  // The cap adds every reached bonus.
  db.data["skills"]["milestones"]["mining"] = {{{"level", 1}, {"type", "maxHpBonus"}, {"value", 15}},
                                               {{"level", 2}, {"type", "maxHpBonus"}, {"value", 10.4}}};
  // With thresholds at 100 and 380, 400 xp is level 2, so both bonuses count: 50 + 15 + 10.4
  // leaves 5 whole points above 70.
  set_level("mining", 400);
  record()["hp"] = 70;
  record()["day"] = 3;
  enter(20);
  EXPECT_EQ(Mine::claim_deep_event(*game)["events"][0]["healed"], 5);
  EXPECT_EQ(Mine::claim_deep_event(*game).error(), "already_claimed");
  enter(22);
  EXPECT_EQ(Mine::claim_deep_event(*game).error(), "no_deep_event");
  // Floor 22 has no event of its own; one of an unknown type is planted to reach the other
  // refusal.
  floor_record()["event"] = {{"type", "well"}, {"x", 0}, {"y", 0}, {"claimed", false}};
  EXPECT_EQ(Mine::claim_deep_event(*game).error(), "bad_deep_event");
}

TEST_F(MineDeep, CachesByTierOncePerGame) {
  EXPECT_EQ(Mine::deep_cache_items(25), Json::array({{{"id", "geode"}, {"qty", 2}}, {{"id", "moonstone"}, {"qty", 1}}}));
  EXPECT_EQ(Mine::deep_cache_items(35), Json::array({{{"id", "geode"}, {"qty", 3}}, {{"id", "moonstone"}, {"qty", 2}}}));
  EXPECT_EQ(Mine::deep_cache_items(45), Json::array({{{"id", "geode"}, {"qty", 4}}, {{"id", "moonstone"}, {"qty", 3}}}));
  EXPECT_EQ(Mine::deep_cache_items(95), Mine::deep_cache_items(45));

  // A full bag holding a quality geode still needs two slots.
  fill_bag(11);
  record()["inventory"].push_back({{"id", "geode"}, {"qty", 1}, {"quality", "gold"}});
  enter(25);
  EXPECT_EQ(Mine::claim_deep_event(*game).error(), "inventory_full");
  // A refused claim uses nothing up, so once the bag is cleared the same floor can be claimed
  // without entering again.
  EXPECT_EQ(floor_record()["event"]["claimed"], false);
  clear_bag();
  const ActionResult r = Mine::claim_deep_event(*game);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.events()[0]["type"], "deep_cache");
  EXPECT_EQ(count("geode"), 2);
  EXPECT_EQ(count("moonstone"), 1);
  // Milestones are bare floor numbers without a date, so a cache stays claimed on later days,
  // unlike a spring.
  EXPECT_EQ(record()["mine"]["milestones"], Json::array({25}));
  // Empty on every later visit.
  EXPECT_EQ(types(Mine::enter_floor(*game, 25).events()), (Types{"mine_floor"}));
  EXPECT_EQ(Mine::claim_deep_event(*game).error(), "already_claimed");
  // With the floor's own flag cleared by hand, only the milestone list can still refuse, and the
  // refusal sets the flag again.
  floor_record()["event"]["claimed"] = false;
  EXPECT_EQ(Mine::claim_deep_event(*game).error(), "already_claimed");
  EXPECT_EQ(floor_record()["event"]["claimed"], true);
  EXPECT_EQ(count("geode"), 2);
}

struct Geodes : testing::MineFixture {
  void SetUp() override {
    // Items and bundles are in place before the base SetUp starts the game.
    db.data["items"] = {{"items", Json::array({{{"id", "geode"}, {"category", "mineral_box"}},
                                               {{"id", "quartz"}, {"category", "mineral"}},
                                               {{"id", "jade"}, {"category", "mineral"}},
                                               {{"id", "opal"}, {"category", "mineral"}}})}};
    db.data["bundles"] = {{"wings", Json::array({{{"id", "quarry"},
                                                  {"bundles", Json::array({{{"id", "minerals"},
                                                                            {"needs", Json::array({{{"cat", "mineral"}, {"distinct", 2}}})}}})}}})}};
    MineFixture::SetUp();
    record()["gold"] = 100;
    game->add_item({{"id", "geode"}, {"qty", 3}});
  }
};

TEST_F(Geodes, Refusals) {
  record()["gold"] = 24;
  EXPECT_EQ(Mine::crack_geode(*game).error(), "no_gold");
  record()["gold"] = 25;
  fill_bag(12);
  EXPECT_EQ(Mine::crack_geode(*game).error(), "no_geode");
  // Eleven other slots are taken, and cracking one of two geodes leaves the stack where it is, so
  // the result has no room.
  record()["inventory"][11] = {{"id", "geode"}, {"qty", 2}};
  EXPECT_EQ(Mine::crack_geode(*game).error(), "inventory_full");
  // A single geode frees its own slot.
  record()["inventory"][11]["qty"] = 1;
  const ActionResult r = Mine::crack_geode(*game);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(record()["gold"], 0);
  EXPECT_EQ(count("geode"), 0);
  EXPECT_EQ(r.events()[0]["cost"], 25);
}

TEST_F(Geodes, ForcedWhileTheBundleIsShortElseRolled) {
  const auto crack_from = [&](std::uint32_t state) {
    game->rng.set_state(state);
    return Mine::crack_geode(*game);
  };
  record()["stats"]["minerals_found"] = {{"quartz", true}};
  record()["mine"]["geode_pity"]["cracks_since_new"] = 4;
  // The first need asks for 2 distinct; one given: still short, so the fifth crack is forced
  // to an unowned mineral with one draw (the pick), none for the 0.7 roll.
  record()["bundles"] = {{"minerals", {{"donated", {{"n0", {{"quartz", true}}}}}}}};
  // Quartz is already found, which leaves jade and opal; a draw of 0.5 or more picks the second,
  // opal.
  const std::uint32_t state = find_state([](Rng& r) { return r.next_float() >= 0.5; });  // pick: second of two
  ActionResult r = crack_from(state);
  EXPECT_EQ(r["item"], "opal");
  EXPECT_EQ(r["pity"], true);
  EXPECT_EQ(record()["mine"]["geode_pity"]["cracks_since_new"], 0);
  // A fresh generator moved on by one draw must match the game's, which shows that the forced
  // crack skipped the 0.7 roll.
  Rng one(state);
  one.next_float();
  EXPECT_EQ(game->rng, one);

  // Bundle full: no force; the 0.7 roll succeeds and picks among all minerals.
  record()["mine"]["geode_pity"]["cracks_since_new"] = 6;
  // Jade is the second distinct mineral, so the need is met and even a counter of 6 forces
  // nothing.
  record()["bundles"]["minerals"]["donated"]["n0"]["jade"] = true;
  // The pick is now among three minerals, so a draw below one third gives quartz. It is already
  // owned, so the counter goes on from 6 to 7.
  const std::uint32_t owned = find_state([](Rng& r) { return r.chance(0.7) && r.next_float() < 1.0 / 3.0; });
  r = crack_from(owned);
  EXPECT_EQ(r["item"], "quartz");
  EXPECT_EQ(r["pity"], false);
  EXPECT_EQ(record()["mine"]["geode_pity"]["cracks_since_new"], 7);

  // The roll fails: 3 ore of the deepest floor's band.
  const std::uint32_t ore = find_state([](Rng& r) { return !r.chance(0.7); });
  r = crack_from(ore);
  EXPECT_EQ(r["item"], "ore_cu");
  EXPECT_EQ(r["qty"], 3);
  EXPECT_EQ(count("ore_cu"), 3);
  record()["stats"]["deepest_mine_floor"] = 12;
  // The three starting geodes are used up by now.
  game->add_item({{"id", "geode"}, {"qty", 1}});
  EXPECT_EQ(crack_from(ore)["item"], "ore_au");
  // Both ore cracks counted as finding nothing new: 7, 8, 9.
  EXPECT_EQ(record()["mine"]["geode_pity"]["cracks_since_new"], 9);
}

TEST_F(Geodes, NoMineralsInTheContentGivesOreWithoutAPick) {
  db.data["items"]["items"] = Json::array({{{"id", "geode"}}});
  // The roll succeeds, but no item has the mineral category, so ore is given and only the draw for
  // the roll is spent.
  const std::uint32_t wins = find_state([](Rng& r) { return r.chance(0.7); });
  game->rng.set_state(wins);
  const ActionResult r = Mine::crack_geode(*game);
  EXPECT_EQ(r["item"], "ore_cu");
  Rng one(wins);
  one.next_float();
  EXPECT_EQ(game->rng, one);
}

TEST_F(MineDeep, QuarryLayoutsAndRocks) {
  const auto layout = [](const Json& q) {
    std::string out;
    for (const auto& r : q["rocks"]) {
      out += std::to_string(r["x"].get<int>()) + "," + std::to_string(r["y"].get<int>()) +
             (r["band"] == "iron" ? "i " : "g ");
    }
    return out;
  };
  // Without tiles the rocks fall on a 6 x 2 grid, which has exactly one cell for each of the
  // twelve.
  const Json bare = Mine::generate_quarry(1234, {});
  EXPECT_EQ(bare["rocks"].size(), 12u);
  EXPECT_EQ(bare["hazards"], Json::array());
  EXPECT_EQ(layout(bare), "4,0i 5,0g 2,1i 1,1i 0,0i 1,0i 3,0g 3,1g 5,1i 2,0g 0,1i 4,1i ");
  const Json five = Mine::generate_quarry(1234, {{3, 4}, {5, 4}, {7, 6}, {9, 2}, {2, 9}});
  // Twelve rocks on five tiles: rock i on the shuffled slot i mod 5.
  EXPECT_EQ(layout(five), "9,2i 5,4g 3,4i 7,6i 2,9g 9,2g 5,4g 3,4i 7,6g 2,9i 9,2i 5,4i ");
  for (const auto& r : bare["rocks"]) {
    EXPECT_LT(r["x"].get<int>(), 6);
    EXPECT_LT(r["y"].get<int>(), 2);
  }

  EXPECT_EQ(Mine::enter_quarry(*game, {}).error(), "bridge_locked");
  record()["wings"]["creek"] = true;
  EXPECT_TRUE(Mine::enter_quarry(*game, {}).ok());
  // Either the creek wing or the bridge flag opens the quarry; the wing is taken back so that the
  // flag has to do it alone.
  record()["wings"]["creek"] = false;
  record()["flags"]["bridge"] = true;
  const ActionResult entered = Mine::enter_quarry(*game, {{3, 4}, {5, 4}});
  EXPECT_EQ(types(entered.events()), (Types{"quarry_enter"}));
  EXPECT_EQ(record()["run"]["quarry"], Mine::generate_quarry(Mine::day_seed(record()), {{3, 4}, {5, 4}}));

  // Tier 0: the first hit gives only the energy events; the second breaks with no ladder.
  EXPECT_EQ(Mine::hit_quarry_rock(*game, 0, 0).error(), "no_rock");
  const ActionResult first = Mine::hit_quarry_rock(*game, 3, 4);
  EXPECT_EQ(first["broken"], false);
  EXPECT_TRUE(first.events().empty());
  const ActionResult second = Mine::hit_quarry_rock(*game, 3, 4);
  EXPECT_EQ(second["broken"], true);
  EXPECT_EQ(types(second.events()), (Types{"quarry_rock_break", "xp_applied"}));
  // Breaking quarry rock must not advance the mine's ladder counter.
  EXPECT_EQ(record()["mine"]["ladder_pity"], 0);
  for (const auto& d : second["drops"]) EXPECT_NE(d["id"], "moonstone");
  record()["tool_pending"] = {{"tool", "pick"}};
  EXPECT_EQ(Mine::hit_quarry_rock(*game, 3, 4).error(), "tool_out");
  Mine::settle_night(record());
  // The night set run.quarry to null, so the quarry must be entered again before a rock can be
  // hit.
  EXPECT_EQ(Mine::hit_quarry_rock(*game, 3, 4).error(), "not_in_quarry");
}

}  // namespace
}  // namespace loamridge
