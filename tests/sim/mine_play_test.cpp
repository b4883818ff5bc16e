/*
 * Breaks rocks, opens the chest and moves between floors, checking results, event order and the
 * record each call leaves. Random outcomes are not stubbed: find_state supplies a generator state
 * whose coming draws satisfy a predicate, and the test replays it through roll_drops or hit_rock.
 * Predicates must therefore list the draws in the order the mine makes them. Each test begins on
 * floor 2 with three rocks and edits the record directly to reach rarer situations.
 */
#include <gtest/gtest.h>

#include "mine_fixture.hpp"
#include "sim/game_event.hpp"

namespace loamridge {
namespace {

using testing::find_state;

struct MinePlay : testing::MineFixture {
  void SetUp() override {
    MineFixture::SetUp();
    enter(2);
    set_rocks({{4, 4}, {6, 4}, {8, 4}});
  }
  // Rewinds the shared generator before rolling, so one found state can be replayed with other
  // arguments and still give the same draws.
  Json drops_with(std::uint32_t state, const Mine::Band& band, bool ore, bool moon) {
    game->rng.set_state(state);
    return Mine::roll_drops(*game, band, ore, moon);
  }
  static Json s(const char* id, std::int64_t qty) { return {{"id", id}, {"qty", qty}}; }
};

TEST_F(MinePlay, HitsByTierAndTempering) {
  struct Case {
    std::int64_t tier;
    bool tempered;
    int hits;
  };
  // hits counts the breaking hit too: tier 0 needs 2, so its first hit reports hits_left 2 - 1 =
  // 1. The higher tiers tried here break the rock at once, as does tier 0 on a tempered one.
  for (const Case c : {Case{0, false, 2}, Case{1, false, 1}, Case{2, false, 1}, Case{3, false, 1}, Case{7, false, 1},
                       Case{0, true, 1}}) {
    set_rocks({{4, 4}});
    record()["tool_tiers"]["pick"] = c.tier;
    if (c.tempered) floor_record()["rocks"][0]["tempered"] = true;
    for (int hit = 1; hit < c.hits; ++hit) {
      const ActionResult r = Mine::hit_rock(*game, 4, 4);
      EXPECT_EQ(r["broken"], false);
      EXPECT_EQ(types(r.events()), (std::vector<std::string>{"rock_hit"}));
      EXPECT_EQ(r.events()[0]["hits_left"], c.hits - hit);
    }
    const ActionResult r = Mine::hit_rock(*game, 4, 4);
    EXPECT_EQ(r["broken"], true) << c.tier;
    EXPECT_EQ(r["source"], "pick");
    EXPECT_EQ(Mine::rock_at(record(), 4, 4), Json::object());
  }
}

TEST_F(MinePlay, RefusalsAndEnergyEventsFirst) {
  EXPECT_EQ(Mine::hit_rock(*game, 5, 5).error(), "no_rock");
  record()["tool_pending"] = {{"tool", "pick"}, {"days", 2}};
  EXPECT_EQ(Mine::hit_rock(*game, 4, 4).error(), "tool_out");
  record()["tool_pending"] = {{"tool", "axe"}, {"days", 2}};
  record()["energy"] = 1.0;
  record()["tool_tiers"]["pick"] = 1;
  // Energy never refuses a hit; its crossing opens the list.
  const ActionResult r = Mine::hit_rock(*game, 4, 4);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(types(r.events())[0], "exhausted");
  EXPECT_EQ(types(r.events())[1], "rock_break");
  EXPECT_EQ(Mine::exit_mine(*game).events()[0]["type"], "mine_exit");
  EXPECT_TRUE(floor_record().is_null());
  EXPECT_EQ(Mine::hit_rock(*game, 6, 4).error(), "not_in_mine");
  EXPECT_EQ(Mine::rock_at(record(), 6, 4), Json::object());
}

TEST_F(MinePlay, DropTablesDrawInOrder) {
  const Mine::Band& copper = Mine::BANDS[0];
  const Mine::Band& gold = Mine::BANDS[2];
  const Mine::Band& deep = Mine::BANDS[3];
  // Every draw failing.
  const auto fail_all = find_state([](Rng& r) { return !r.chance(0.25) && !r.chance(0.1) && !r.chance(0.08); });
  EXPECT_EQ(drops_with(fail_all, copper, false, false), Json::array({s("stone", 1)}));
  // A guaranteed-ore rock whose ore draw fails still gives ore_min.
  EXPECT_EQ(drops_with(fail_all, copper, true, false), Json::array({s("stone", 1), s("ore_cu", 1)}));
  // Every draw succeeding: the quantity is the second draw.
  std::int64_t qty = 0;
  // The quantity draw sits between ore and coal; leaving it out of the predicate would shift the
  // coal and geode draws by one.
  const auto all = find_state([&](Rng& r) {
    if (!r.chance(0.25)) return false;
    qty = r.range_int(1, 3);
    return qty == 3 && r.chance(0.1) && r.chance(0.08);
  });
  EXPECT_EQ(drops_with(all, copper, true, false),
            Json::array({s("stone", 1), s("ore_cu", 3), s("coal", 1), s("geode", 1)}));

  // Deep: ore, coal, moonstone, geode; a node always has ore and exactly one moonstone.
  floor_record()["floor"] = 16;
  const auto deep_fail =
      find_state([](Rng& r) { return !r.chance(0.25) && !r.chance(0.12) && !r.chance(0.06) && !r.chance(0.14); });
  EXPECT_EQ(drops_with(deep_fail, deep, true, true), Json::array({s("stone", 1), s("ore_au", 1), s("moonstone", 1)}));
  // Here the moonstone draw succeeds and the node still yields one: the guarantee fills in for a
  // failed draw and does not add to a good one.
  const auto deep_moon = find_state([](Rng& r) { return !r.chance(0.25) && !r.chance(0.12) && r.chance(0.06) && !r.chance(0.14); });
  EXPECT_EQ(drops_with(deep_moon, deep, true, true), Json::array({s("stone", 1), s("ore_au", 1), s("moonstone", 1)}));
  EXPECT_EQ(drops_with(deep_moon, deep, false, false), Json::array({s("stone", 1), s("moonstone", 1)}));
  // Deeper floors raise the moonstone chance.
  EXPECT_DOUBLE_EQ(Mine::deep_moonstone_chance(24), 0.06);
  EXPECT_DOUBLE_EQ(Mine::deep_moonstone_chance(25), 0.07);
  EXPECT_DOUBLE_EQ(Mine::deep_moonstone_chance(200), 0.12);

  // The gold ore bonus of the perk: on the gold band, never on the deep one.
  db.data["skills"]["milestones"]["mining"] = {{{"level", 1}, {"type", "goldOrePerRockBonus"}, {"value", 1.5}}};
  set_level("mining", 100);
  const auto gold_fail = find_state([](Rng& r) { return !r.chance(0.2) && !r.chance(0.1) && !r.chance(0.1); });
  // With the ore draw failed, the bonus alone gives 2 pieces from a value of 1.5. The deep band's
  // ore is ore_au too, so the next check shows that the band decides, not the item.
  EXPECT_EQ(drops_with(gold_fail, gold, false, false), Json::array({s("stone", 1), s("ore_au", 2)}));
  EXPECT_EQ(drops_with(deep_fail, deep, false, false), Json::array({s("stone", 1)}));

  // Double ore: one more draw after the quantity.
  db.data["skills"]["milestones"]["mining"] = {{{"level", 1}, {"type", "doubleOreChance"}, {"value", 0.5}}};
  std::int64_t q2 = 0;
  // The predicate overwrites q2 for each state tried, so the search has to end on the accepted one
  // for the check to hold. A quantity of 3 there must come out as 6.
  const auto doubled = find_state([&](Rng& r) {
    if (!r.chance(0.25)) return false;
    q2 = r.range_int(1, 3);
    return r.chance(0.5) && !r.chance(0.1) && !r.chance(0.08);
  });
  EXPECT_EQ(drops_with(doubled, copper, false, false), Json::array({s("stone", 1), s("ore_cu", 2 * q2)}));

  // The day's luck raises the geode chance: 0.08 x 1.4.
  db.data["skills"]["milestones"] = Json::object();
  // The last draw is read as a number so that it lands between the two chances: at 0.08 or more it
  // misses without luck, and below 0.08 * 1.4 = 0.112 it hits with day_luck at 1.0. One state thus
  // shows both outcomes.
  const auto lucky = find_state([](Rng& r) {
    if (r.chance(0.25) || r.chance(0.1)) return false;
    const double v = r.next_float();
    return v >= 0.08 && v < 0.112;
  });
  EXPECT_EQ(drops_with(lucky, copper, false, false), Json::array({s("stone", 1)}));
  record()["run"]["day_luck"] = 1.0;
  EXPECT_EQ(drops_with(lucky, copper, false, false), Json::array({s("stone", 1), s("geode", 1)}));
}

TEST_F(MinePlay, NodesShearingAndTempering) {
  record()["tool_tiers"]["pick"] = 1;
  const auto fail = find_state([](Rng& r) {
    return !r.chance(0.25) && !r.chance(0.1) && !r.chance(0.1);
  });
  enter(7);
  set_rocks({{4, 4}, {6, 4}}, "iron");
  floor_record()["rocks"][1]["tempered"] = true;
  floor_record()["ladder_chance"] = 0.0;
  // Setting the state just before hit_rock works because it draws nothing ahead of the drops. Both
  // hits see the same failed draws, so tempering alone accounts for the ore_fe.
  game->rng.set_state(fail);
  EXPECT_EQ(Mine::hit_rock(*game, 4, 4)["drops"], Json::array({s("stone", 1)}));  // untempered iron node
  game->rng.set_state(fail);
  EXPECT_EQ(Mine::hit_rock(*game, 6, 4)["drops"], Json::array({s("stone", 1), s("ore_fe", 1)}));

  record()["flags"]["deep_mine"] = true;
  enter(17);
  set_rocks({{4, 4}}, "deep");
  // The generator is not set for this hit, so the 2 moonstones have to come whatever the draws
  // are. The loop picks them out because the other drops may vary.
  floor_record()["rocks"][0]["sheared"] = true;
  const ActionResult r = Mine::hit_rock(*game, 4, 4);
  std::int64_t moon = 0;
  for (const auto& d : r["drops"]) moon += d["id"] == "moonstone" ? d["qty"].get<std::int64_t>() : 0;
  EXPECT_EQ(moon, 2);
  EXPECT_EQ(count("moonstone"), 2);
  EXPECT_EQ(r.events()[1]["type"], "xp_applied");
  EXPECT_EQ(r.events()[1]["amount"], 5);
}

TEST_F(MinePlay, LadderOnTheTenthQualifyingBreakAcrossFloorsAndDays) {
  record()["tool_tiers"]["pick"] = 1;
  // A zero chance leaves the pity count as the only way to a ladder. The chance belongs to the
  // floor record, so it is set again after enter(3).
  const auto no_ladder = [&] { floor_record()["ladder_chance"] = 0.0; };
  no_ladder();
  set_rocks({{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}});
  for (int x = 1; x <= 5; ++x) EXPECT_EQ(Mine::hit_rock(*game, x, 2)["ladder"], false);
  EXPECT_EQ(record()["mine"]["ladder_pity"], 5);
  // The pity count lives outside the floor record and must survive both the night and the new
  // floor: 5 breaks before, 4 after, and the tenth uncovers the ladder under the rock just broken
  // and resets the count to 0.
  Mine::settle_night(record());
  record()["day"] = 2;
  enter(3);
  no_ladder();
  set_rocks({{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}});
  for (int x = 1; x <= 4; ++x) EXPECT_EQ(Mine::hit_rock(*game, x, 2)["ladder"], false);
  const ActionResult r = Mine::hit_rock(*game, 5, 2);
  EXPECT_EQ(r["ladder"], true);
  EXPECT_EQ(GameEvent::of_type(r.events(), "ladder")[0], (Json{{"type", "ladder"}, {"x", 5}, {"y", 2}, {"source", "pick"}}));
  EXPECT_EQ(floor_record()["ladder_at"], (Json{{"x", 5}, {"y", 2}}));
  EXPECT_EQ(record()["mine"]["ladder_pity"], 0);
  // With the ladder found, later breaks roll nothing and count nothing.
  set_rocks({{9, 9}});
  Mine::hit_rock(*game, 9, 9);
  EXPECT_EQ(record()["mine"]["ladder_pity"], 0);

  // Descending enters the next floor; without a ladder there is none.
  EXPECT_EQ(types(Mine::descend(*game).events())[0], "mine_floor");
  EXPECT_EQ(floor_record()["floor"], 4);
  EXPECT_EQ(Mine::descend(*game).error(), "no_ladder");
}

TEST_F(MinePlay, FloorFifteenBeforeTheChestRollsNoLadder) {
  record()["tool_tiers"]["pick"] = 1;
  record()["mine"]["ladder_pity"] = 14;
  enter(15);
  set_rocks({{4, 4}});
  const Json rock = floor_record()["rocks"][0];
  // Rolling the drops alone and then rewinding gives the state a hit without a ladder roll must
  // end in. Equal states show that hit_rock drew for the drops and nothing else, although a pity
  // count of 14 is past the 10 that brings a ladder on other floors.
  const std::uint32_t start = game->rng.get_state();
  Mine::roll_drops(*game, Mine::BANDS[2], false, false);
  const std::uint32_t after_drops = game->rng.get_state();
  game->rng.set_state(start);
  EXPECT_EQ(Mine::hit_rock(*game, 4, 4)["ladder"], false);
  EXPECT_EQ(game->rng.get_state(), after_drops);
  EXPECT_EQ(record()["mine"]["ladder_pity"], 14);
  EXPECT_TRUE(floor_record()["ladder_at"].is_null());
}

TEST_F(MinePlay, ChestSlotsCountWhatWouldNotMerge) {
  struct Case {
    const char* name;
    Json held;  // stacks besides the fillers
    int fillers;
    const char* error;
  };
  // The bag has 12 slots, and the chest adds a goldenbone and 5 geodes, so up to 2 free slots are
  // needed. 11 fillers and a geode stack leave none for the bone, while 10 fillers and both stacks
  // are just as full but absorb everything. A gold geode does not stack with plain ones, so that
  // row is refused.
  const Case cases[] = {
      {"full, holding both", Json::array({{{"id", "goldenbone"}, {"qty", 1}}, {{"id", "geode"}, {"qty", 2}}}), 10, ""},
      {"full, lacking the bone", Json::array({{{"id", "geode"}, {"qty", 2}}}), 11, "inventory_full"},
      {"full, only a gold geode", Json::array({{{"id", "goldenbone"}, {"qty", 1}}, {{"id", "geode"}, {"qty", 1}, {"quality", "gold"}}}),
       10, "inventory_full"},
      {"room for two", Json::array(), 10, ""},
      {"room for one", Json::array(), 11, "inventory_full"},
  };
  for (const Case& c : cases) {
    // Opening the chest sets mine_chest_opened, so without this reset a later row would be refused
    // as already opened.
    record()["flags"] = Json::object();
    fill_bag(c.fillers);
    for (const auto& st : c.held) record()["inventory"].push_back(st);
    enter(15);
    const ActionResult r = Mine::open_chest(*game);
    EXPECT_EQ(r.error(), c.error) << c.name;
    if (!r.ok()) {
      EXPECT_FALSE(record()["flags"].contains("mine_chest_opened")) << c.name;
      continue;
    }
    EXPECT_EQ(types(r.events()), (std::vector<std::string>{"chest_open", "deep_opened"}));
    EXPECT_EQ(count("geode"), 5 + (c.held.empty() ? 0 : 2)) << c.name;
    EXPECT_EQ(floor_record()["ladder_at"], floor_record()["chest"]);
    EXPECT_EQ(record()["mine"]["ladder_pity"], 0);
    EXPECT_TRUE(record()["flags"]["deep_mine"]);
    EXPECT_EQ(Mine::open_chest(*game).error(), "already_opened");
  }
  enter(14);
  EXPECT_EQ(Mine::open_chest(*game).error(), "no_chest");
  // A floor-15 template without an exit has no chest at all.
  const std::string id = Mine::choose_template(15, Mine::day_seed(record()));
  // The template follows from the floor and the day's seed, so the map altered here is the one
  // enter(15) will use.
  db.maps[id]["anchors"].erase("exit");
  enter(15);
  EXPECT_TRUE(floor_record()["chest"].is_null());
  EXPECT_EQ(floor_record()["objective"], Json::object());
  record()["flags"].erase("mine_chest_opened");
  EXPECT_EQ(Mine::open_chest(*game).error(), "no_chest");
}

TEST_F(MinePlay, EntriesElevatorsAndHints) {
  EXPECT_EQ(Mine::enter_floor(*game, 0).error(), "bad_floor");
  EXPECT_EQ(Mine::enter_floor(*game, 16).error(), "bad_floor");
  EXPECT_EQ(Mine::elevator_floors(record()), (std::vector<std::int64_t>{1}));
  EXPECT_EQ(Mine::use_elevator(*game, 5).error(), "elevator_locked");

  record()["flags"] = Json::object();
  struct Step {
    std::int64_t floor;
    std::vector<std::string> events;
  };
  record()["flags"]["deep_mine"] = true;
  // The rows run in order on one record, and each expects what the earlier ones left: floor 5
  // unlocks its checkpoint only once. Floor 30 is a landmark but no elevator stop, so
  // deepest_elevator stays at 20 while deepest_mine_floor reaches 30.
  const Step steps[] = {
      {1, {"mine_floor", "mine_tutorial"}},
      {1, {"mine_floor"}},
      {5, {"mine_floor", "checkpoint_unlocked"}},
      {5, {"mine_floor"}},
      {6, {"mine_floor", "mine_hazard_intro"}},
      {11, {"mine_floor", "mine_hazard_intro"}},
      {3, {"mine_floor"}},
      {16, {"mine_floor", "mine_deep_intro"}},
      {20, {"mine_floor", "checkpoint_unlocked", "deep_landmark"}},
      {30, {"mine_floor", "deep_landmark"}},
  };
  for (const Step& st : steps) EXPECT_EQ(types(Mine::enter_floor(*game, st.floor).events()), st.events) << st.floor;
  EXPECT_EQ(record()["mine"]["deepest_elevator"], 20);
  EXPECT_EQ(record()["stats"]["deepest_mine_floor"], 30);
  EXPECT_TRUE(record()["flags"]["mine_floor15_reached"]);
  // Floors 10 and 15 were never entered in this test, but the list includes each stop up to the
  // deepest one. Floor 25 stays locked although 30 was visited.
  EXPECT_EQ(Mine::elevator_floors(record()), (std::vector<std::int64_t>{1, 5, 10, 15, 20}));
  EXPECT_EQ(types(Mine::use_elevator(*game, 10).events())[0], "mine_floor");
  EXPECT_EQ(Mine::use_elevator(*game, 10).error(), "already_there");
  EXPECT_EQ(Mine::use_elevator(*game, 25).error(), "elevator_locked");

  // A cache already claimed is marked on entry and not announced.
  record()["mine"]["milestones"] = {25};
  EXPECT_EQ(types(Mine::enter_floor(*game, 25).events()), (std::vector<std::string>{"mine_floor", "checkpoint_unlocked"}));
  EXPECT_EQ(floor_record()["event"]["claimed"], true);
}

TEST_F(MinePlay, Discoveries) {
  enter(2);
  ActionResult r = Mine::examine_discovery(*game);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r["discovery"]["title"], "Copper strata");
  EXPECT_EQ(r.events()[0], (Json{{"type", "mine_discovery"}, {"band", "copper"}, {"item", "note_copper"}, {"delivered", true}}));
  EXPECT_EQ(count("note_copper"), 1);
  EXPECT_EQ(record()["collections"]["notes"]["note_copper"], true);
  r = Mine::examine_discovery(*game);
  // A repeat is refused, yet the result still carries the discovery, so its text can be shown
  // again; no second note is handed out.
  EXPECT_EQ(r.error(), "already_found");
  EXPECT_EQ(r["discovery"]["flag"], "mine_note_copper");
  EXPECT_EQ(count("note_copper"), 1);

  // A full bag: the note waits in the pending rewards; the consequence follows as its own event.
  fill_bag(12);
  enter(8);
  r = Mine::examine_discovery(*game);
  EXPECT_EQ(r.events()[0]["delivered"], false);
  EXPECT_EQ(record()["pending_rewards"][0]["id"], "note_iron");
  EXPECT_EQ(r.events()[1], (Json{{"type", "mine_discovery_consequence"}, {"flag", "x"}}));

  enter(12);
  EXPECT_EQ(Mine::examine_discovery(*game).error(), "no_discovery");
  Mine::exit_mine(*game);
  EXPECT_EQ(Mine::examine_discovery(*game).error(), "not_in_mine");
}

}  // namespace
}  // namespace loamridge
