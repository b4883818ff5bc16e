/*
 * Steps the mine's hazards one frame at a time and checks the events, the phase and time left, and
 * the hero's hp. A test writes a hazard straight into the floor record, calls step with the hero's
 * tile and a frame length, and reads the same record back. Floor 7 starts without rocks; tests
 * about rocks add their own, since a firing hazard can also temper, break or shear one nearby.
 */
#include <gtest/gtest.h>

#include "mine_fixture.hpp"
#include "sim/game_event.hpp"

namespace loamridge {
namespace {

using Types = std::vector<std::string>;

struct MineHazards : testing::MineFixture {
  void SetUp() override {
    MineFixture::SetUp();
    enter(7);
    set_rocks({});
  }
  // The index is row-major on a floor 20 tiles wide: (5, 5) gives 5 * 20 + 5 = 105.
  static Json hazard(const char* type, int x, int y, const char* phase, double time) {
    return {{"idx", y * 20 + x}, {"x", x}, {"y", y}, {"type", type}, {"phase", phase}, {"time_ms", time}};
  }
  void only(Json h) { floor_record()["hazards"] = Json::array({std::move(h)}); }
  void modifier(const char* id, double value) {
    floor_record()["modifier"] = {{"id", id}, {"bed_key", "bed.x"}, {"rule_id", "r"}, {"rule_value", value}};
    floor_record()["modifier_state"] = {{"last_player", nullptr}};
  }
  Json step(int x, int y, double ms = 100.0) { return Mine::step_hazards(*game, {x, y}, ms); }
  // Refers into the live record, so tests can rewind a hazard by assignment. Calling only replaces
  // the list and ends older references.
  Json& h0() { return floor_record()["hazards"][0]; }
};

TEST_F(MineHazards, OneHazardFrames) {
  struct Case {
    const char* name;
    Json hz;
    int hx, hy;
    double ms;
    Types events;
    const char* phase;
    double time;
    std::int64_t hp;
  };
  // Time left over when a vent's phase runs out is charged to the next one: 50 ms of cooldown in a
  // 100 ms frame enters the 1000 ms warning at 950, and 50 ms of warning enters the 3000 ms
  // cooldown at 2950. A rockfall has no clock while idle, so stepping on it starts the full 800.
  // The vent reacts to a hero at (6, 6), the rockfall not even to one right beside it.
  const Case cases[] = {
      {"vent cooling, hero far", hazard("vent", 5, 5, "cooldown", 500), 0, 0, 100, {}, "cooldown", 400, 50},
      {"vent armed waits for the hero", hazard("vent", 5, 5, "cooldown", 0), 8, 5, 100, {}, "cooldown", 0, 50},
      {"vent runs out near the hero", hazard("vent", 5, 5, "cooldown", 50), 6, 6, 100, {"hazard_telegraph"}, "telegraph", 950, 50},
      {"an equal time still changes phase", hazard("vent", 5, 5, "cooldown", 100), 6, 5, 100, {"hazard_telegraph"}, "telegraph",
       1000, 50},
      {"absent phase counts as idle", {{"x", 5}, {"y", 5}, {"type", "vent"}}, 5, 4, 100, {"hazard_telegraph"}, "telegraph", 900, 50},
      {"vent fires on its own", hazard("vent", 5, 5, "telegraph", 50), 0, 0, 100, {"hazard_fire"}, "cooldown", 2950, 50},
      {"vent fires on the hero", hazard("vent", 5, 5, "telegraph", 50), 5, 5, 100, {"hazard_fire", "hurt"}, "cooldown", 2950, 40},
      {"vent still warning", hazard("vent", 5, 5, "telegraph", 200), 5, 5, 100, {}, "telegraph", 100, 50},
      {"rockfall idle beside the hero", hazard("rockfall", 5, 5, "idle", 0), 5, 6, 100, {}, "idle", 0, 50},
      {"rockfall triggered keeps its whole warning", hazard("rockfall", 5, 5, "idle", 0), 5, 5, 100, {"hazard_telegraph"},
       "telegraph", 800, 50},
      {"rockfall counting down", hazard("rockfall", 5, 5, "telegraph", 800), 0, 0, 100, {}, "telegraph", 700, 50},
      {"rockfall falls behind the hero", hazard("rockfall", 5, 5, "telegraph", 50), 0, 0, 100, {"hazard_fire"}, "idle", 0, 50},
      {"rockfall falls on the hero", hazard("rockfall", 5, 5, "telegraph", 100), 5, 5, 100, {"hazard_fire", "hurt"}, "idle", 0, 35},
  };
  for (const Case& c : cases) {
    record()["hp"] = 50;
    only(c.hz);
    EXPECT_EQ(types(step(c.hx, c.hy, c.ms)), c.events) << c.name;
    EXPECT_EQ(h0()["phase"], c.phase) << c.name;
    EXPECT_DOUBLE_EQ(h0()["time_ms"].get<double>(), c.time) << c.name;
    EXPECT_EQ(record()["hp"], c.hp) << c.name;
  }
}

TEST_F(MineHazards, ModifiersAndDamage) {
  // The stretched warning is 1000 * 1.5 = 1500, less the 100 ms frame: 1400. The rockfall's is 800
  // * 0.5 = 400, with nothing taken off in the frame that triggers it.
  modifier("flooded", 1.5);
  only(hazard("vent", 5, 5, "cooldown", 0));
  step(5, 6);
  EXPECT_DOUBLE_EQ(h0()["time_ms"].get<double>(), 1400.0);
  modifier("collapse", 0.5);
  only(hazard("rockfall", 5, 5, "idle", 0));
  step(5, 5);
  EXPECT_DOUBLE_EQ(h0()["time_ms"].get<double>(), 400.0);
  // A warning below 0 counts as none: the vent warns and fires at once.
  modifier("flooded", -2.0);
  only(hazard("vent", 5, 5, "cooldown", 0));
  // Both phases pass in one frame, and its 100 ms come off the cooldown: 3000 - 100 = 2900.
  EXPECT_EQ(types(step(5, 6)), (Types{"hazard_telegraph", "hazard_fire"}));
  EXPECT_DOUBLE_EQ(h0()["time_ms"].get<double>(), 2900.0);
  floor_record().erase("modifier");

  // The latest damage perk: 0.75 takes 8 from a vent and 11 from a rockfall; below 0 nothing.
  db.data["skills"]["milestones"]["mining"] = {{{"level", 1}, {"type", "hazardDamageMult"}, {"value", 0.75}}};
  // 10 * 0.75 = 7.5 rounds to 8 and 15 * 0.75 = 11.25 to 11, so hp goes 50, 42, 31.
  set_level("mining", 100);
  record()["hp"] = 50;
  only(hazard("vent", 5, 5, "telegraph", 10));
  EXPECT_EQ(GameEvent::of_type(step(5, 5), "hurt")[0],
            (Json{{"type", "hurt"}, {"amount", 8}, {"hp", 42}, {"source", "vent"}}));
  only(hazard("rockfall", 5, 5, "telegraph", 10));
  EXPECT_EQ(GameEvent::of_type(step(5, 5), "hurt")[0]["amount"], 11);
  // The perk later in the list decides. The hurt event still comes, with amount 0, and hp stays at
  // 31 instead of rising.
  db.data["skills"]["milestones"]["mining"].push_back({{"level", 1}, {"type", "hazardDamageMult"}, {"value", -1.0}});
  only(hazard("rockfall", 5, 5, "telegraph", 10));
  EXPECT_EQ(GameEvent::of_type(step(5, 5), "hurt")[0]["amount"], 0);
  EXPECT_EQ(record()["hp"], 31);
}

TEST_F(MineHazards, FaintStopsTheLaterHazardsAndGivesNoHelp) {
  set_rocks({{6, 5}}, "iron");
  record()["hp"] = 5;
  // The vent's 10 damage against 5 hp stops at 0 and ends the frame. The second vent keeps its 30
  // ms, which a 100 ms frame would otherwise have used up.
  floor_record()["hazards"] = Json::array({hazard("vent", 5, 5, "telegraph", 10), hazard("vent", 9, 9, "cooldown", 30)});
  EXPECT_EQ(types(step(5, 5)), (Types{"hazard_fire", "hurt", "faint"}));
  EXPECT_EQ(record()["hp"], 0);
  EXPECT_DOUBLE_EQ(floor_record()["hazards"][1]["time_ms"].get<double>(), 30.0);
  EXPECT_FALSE(floor_record()["rocks"][0].contains("tempered"));
}

TEST_F(MineHazards, QuietPocketFreezesWhileTheHeroStandsStill) {
  modifier("quiet_pocket", 1.0);
  only(hazard("vent", 5, 5, "cooldown", 500));
  step(0, 0);  // no previous tile: advances
  EXPECT_DOUBLE_EQ(h0()["time_ms"].get<double>(), 400.0);
  step(0, 0);
  EXPECT_DOUBLE_EQ(h0()["time_ms"].get<double>(), 400.0);
  step(1, 0);
  EXPECT_DOUBLE_EQ(h0()["time_ms"].get<double>(), 300.0);
  EXPECT_EQ(floor_record()["modifier_state"]["last_player"], (Json{{"x", 1}, {"y", 0}}));
}

TEST_F(MineHazards, IronVentTempersTheNearestNodeFirst) {
  // (7, 5) and (3, 5) are both two tiles from the vent, yet the second in the list is tempered
  // first, so list order does not settle the tie.
  set_rocks({{7, 5}, {3, 5}, {5, 9}}, "iron");
  floor_record()["rocks"][2]["ore_node"] = nullptr;
  only(hazard("vent", 5, 5, "telegraph", 10));
  Json events = step(0, 0);
  EXPECT_EQ(types(events), (Types{"hazard_fire", "rock_tempered", "mine_opportunity"}));
  EXPECT_EQ(events[1], (Json{{"type", "rock_tempered"}, {"x", 3}, {"y", 5}, {"hazard_x", 5}, {"hazard_y", 5}}));
  EXPECT_EQ(events[2]["band"], "iron");
  // Firing started the cooldown, so the warning is restored by hand. The second fire tempers the
  // other node without another mine_opportunity; the third finds none left.
  h0()["phase"] = "telegraph";
  h0()["time_ms"] = 10.0;
  EXPECT_EQ(types(step(0, 0)), (Types{"hazard_fire", "rock_tempered"}));
  EXPECT_TRUE(floor_record()["rocks"][0]["tempered"]);
  h0()["phase"] = "telegraph";
  h0()["time_ms"] = 10.0;
  EXPECT_EQ(types(step(0, 0)), (Types{"hazard_fire"}));
}

TEST_F(MineHazards, GoldRockfallBreaksItsTargetOrTheNearestOther) {
  record()["tool_tiers"]["pick"] = 0;
  enter(12);
  set_rocks({{5, 6}, {6, 5}, {9, 9}}, "gold");
  floor_record()["ladder_chance"] = 0.0;
  Json hz = hazard("rockfall", 5, 5, "telegraph", 10);
  hz["target_rock_idx"] = 6 * 20 + 5;
  floor_record()["rocks"][0]["broken"] = true;  // the target is gone
  only(hz);
  // The hero stands beside the fall, so no hurt event mixes in. The break counts toward the ladder
  // like one made with the pick, raising ladder_pity to 1.
  const Json events = step(5, 4);
  EXPECT_EQ(types(events), (Types{"hazard_fire", "rock_break", "xp_applied", "mine_opportunity"}));
  EXPECT_EQ(events[1]["x"], 6);
  EXPECT_EQ(events[1]["source"], "rockfall");
  EXPECT_TRUE(floor_record()["rocks"][1]["broken"]);
  EXPECT_EQ(record()["mine"]["ladder_pity"], 1);
  EXPECT_GE(count("ore_au"), 1);
  // Nothing within 2 is left: the next fall helps no one.
  h0()["phase"] = "telegraph";
  h0()["time_ms"] = 10.0;
  EXPECT_EQ(types(step(5, 4)), (Types{"hazard_fire"}));
}

TEST_F(MineHazards, DeepRockfallShearsANode) {
  record()["flags"]["deep_mine"] = true;
  enter(17);
  set_rocks({{6, 6}}, "deep");
  only(hazard("rockfall", 5, 5, "telegraph", 10));
  EXPECT_EQ(types(step(0, 0)), (Types{"hazard_fire", "rock_sheared", "mine_opportunity"}));
  EXPECT_TRUE(floor_record()["rocks"][0]["sheared"]);
  // The rockfall is idle again and the hero far away, so nothing happens; after exit_mine there is
  // no floor to step.
  EXPECT_TRUE(Mine::step_hazards(*game, {0, 0}, 100).empty());
  Mine::exit_mine(*game);
  EXPECT_TRUE(Mine::step_hazards(*game, {0, 0}, 100).empty());
}

}  // namespace
}  // namespace loamridge
