/*
 * Tests energy and skill rules on a small content table that the tests write themselves. Energy
 * functions spend and restore the energy in the record and eat food from the bag; Skills functions
 * turn stored xp into levels and look up the milestones those levels unlock. The two meet in the
 * tool cost, which falls as the matching skill rises. Several tests rewrite the thresholds or
 * milestones in db after the game has started, and the calls that follow work from the changed
 * tables.
 */
#include <gtest/gtest.h>

#include "sim/energy.hpp"
#include "sim/skills.hpp"
#include "sim_fixture.hpp"

namespace loamridge {
namespace {

using Types = std::vector<std::string>;

struct EnergySkills : testing::SimFixture {
  // Twelve thresholds 100 xp apart make the level equal to xp / 100, up to 12. Pebble has no
  // energy value and ash has 0, two different ways of not being food. The tables are filled in
  // before start() is called.
  void SetUp() override {
    Json thresholds = Json::array();
    for (int i = 1; i <= 12; ++i) thresholds.push_back(i * 100);
    db.data["skills"] = {{"thresholds", thresholds}};
    db.data["items"] = {{"items", Json::array({{{"id", "pie"}, {"energy", 30}},
                                               {{"id", "pebble"}},
                                               {{"id", "ash"}, {"energy", 0}}})}};
    start();
  }
  void set_xp(const char* skill, std::int64_t xp) { record()["skills"][skill]["xp"] = xp; }
};

TEST_F(EnergySkills, SpendReportsEachCrossingOnce) {
  struct Case {
    double before, amount, after;
    Types events;
  };
  // An event marks the step across a line, not the state beyond it. Going from 1 to -1 or from 2
  // to 0 exhausts, but starting at 0 doesn't do so again; likewise -14 to -16 collapses while -15
  // to -16 stays silent. A large spend can cross both lines, and then exhausted comes first.
  const Case cases[] = {
      {1, 2.0, -1, {"exhausted"}},  {0, 1, -1, {}},          {-14, 2, -16, {"collapse"}},
      {-16, 2, -18, {}},            {1, 20, -19, {"exhausted", "collapse"}},
      {140, 1.9, 138.1, {}},        {-15, 1, -16, {}},       {2, 2, 0, {"exhausted"}},
  };
  for (const auto& c : cases) {
    record()["energy"] = c.before;
    const Json events = Energy::spend(record(), c.amount);
    EXPECT_DOUBLE_EQ(record()["energy"].get<double>(), c.after) << c.before;
    EXPECT_EQ(types(events), c.events) << c.before << " - " << c.amount;
    if (!events.empty() && events.back()["type"] == "collapse") {
      EXPECT_EQ(events.back()["reason"], "energy");
    }
  }
}

TEST_F(EnergySkills, ToolCostFallsWithLevelToTheFloor) {
  // With no passives in the content, the cost is 2.0 less 0.1 per level: 500 xp is level 5 and
  // costs 1.5. Level 12 would give 0.8 but is held at the floor of 1.0.
  const std::pair<std::int64_t, double> cases[] = {{0, 2.0}, {99, 2.0}, {500, 1.5}, {1000, 1.0}, {1200, 1.0}};
  for (const auto& [xp, cost] : cases) {
    set_xp("mining", xp);
    EXPECT_DOUBLE_EQ(Energy::tool_energy_cost(record(), db, "mining"), cost) << xp;
  }
  // The content can replace both numbers, with the step given as a negative. Level 4 costs 2.0 - 4
  // x 0.25 = 1.0, and level 12 would fall to -1.0, so the floor of 0.5 applies.
  db.data["skills"]["passives"] = {{"toolEnergyFloor", 0.5}, {"toolEnergyPerLevel", -0.25}};
  set_xp("farming", 400);
  EXPECT_DOUBLE_EQ(Energy::tool_energy_cost(record(), db, "farming"), 1.0);
  set_xp("farming", 1200);
  EXPECT_DOUBLE_EQ(Energy::tool_energy_cost(record(), db, "farming"), 0.5);
  EXPECT_EQ(Energy::tool_skill("pick"), "mining");
  EXPECT_EQ(Energy::tool_skill("rod"), "");
}

TEST_F(EnergySkills, RestoreCapsAtTheMaximum) {
  // Restoring adds to a negative balance without first lifting it to zero, so -3.5 + 10 gives 6.5.
  record()["energy"] = -3.5;
  Energy::restore(record(), 10);
  EXPECT_DOUBLE_EQ(record()["energy"].get<double>(), 6.5);
  Energy::restore(record(), 1000);
  EXPECT_DOUBLE_EQ(record()["energy"].get<double>(), 140.0);
}

TEST_F(EnergySkills, EatTakesOneAndReportsTheStoredEnergy) {
  clear_bag();
  game->add_item({{"id", "pie"}, {"qty", 1}, {"quality", "silver"}});
  game->add_item({{"id", "pie"}, {"qty", 2}});
  // One below the maximum, so a pie worth 30 raises energy by just 1. The event still reports 30,
  // the food's stored value and not the gain.
  record()["energy"] = 139;
  ActionResult r = Energy::eat(*game, "pie", Json("silver"));
  ASSERT_TRUE(r.ok());
  EXPECT_DOUBLE_EQ(record()["energy"].get<double>(), 140.0);
  EXPECT_EQ(r.events().dump(), R"([{"type":"eat","item":"pie","energy":30,"quality":"silver","src_crop":null}])");
  EXPECT_EQ(game->count_item("pie"), 2);
  // A named quality must match: the two plain pies left don't stand in for a silver one. With no
  // quality named, a plain pie will do.
  EXPECT_EQ(Energy::eat(*game, "pie", Json("silver")).error(), "no_item");
  EXPECT_TRUE(Energy::eat(*game, "pie").ok());
}

TEST_F(EnergySkills, EatRefusesWhatIsNotFoodBeforeLookingInTheBag) {
  clear_bag();
  // All three are in the bag, so the refusal can't be due to a missing item. Mystery isn't in the
  // content at all and gets the same answer as pebble and ash.
  for (const char* id : {"pebble", "ash", "mystery"}) game->add_item({{"id", id}, {"qty", 1}});
  record()["energy"] = 50;
  for (const char* id : {"pebble", "ash", "mystery"}) EXPECT_EQ(Energy::eat(*game, id).error(), "not_edible") << id;
  EXPECT_EQ(record()["inventory"].size(), 3u);
  clear_bag();
  EXPECT_EQ(Energy::eat(*game, "pie").error(), "no_item");
  EXPECT_EQ(record()["energy"], 50);
}

TEST_F(EnergySkills, LevelsCountUpToTheFirstMissedThreshold) {
  // With two thresholds the level stops at 2, however much xp is stored.
  db.data["skills"]["thresholds"] = {100, 300};
  const std::pair<std::int64_t, std::int64_t> cases[] = {{0, 0}, {99, 0}, {100, 1}, {299, 1}, {300, 2}, {9999, 2}};
  for (const auto& [xp, level] : cases) EXPECT_EQ(Skills::level_from_xp(db, xp), level) << xp;
  db.data["skills"]["thresholds"] = {100, 50, 300};  // out of order: counting stops at 300
  EXPECT_EQ(Skills::level_from_xp(db, 200), 2);
  // Without thresholds there are no levels, so no next level is offered and gained xp reports no
  // level-up.
  db.data["skills"].erase("thresholds");
  EXPECT_EQ(Skills::level_from_xp(db, 100000), 0);
  EXPECT_TRUE(Skills::xp_to_next(record(), db, "farming").empty());
  EXPECT_TRUE(Skills::add_xp(record(), db, "farming", 500).empty());
}

TEST_F(EnergySkills, AddXpRoundsAndReportsEveryLevelCrossed) {
  db.data["skills"]["thresholds"] = {100, 300};
  // The rows are listed out of level order with a stray string between them; the string must be
  // skipped and each row matched by its own level.
  db.data["skills"]["milestones"] = {
      {"farming", Json::array({{{"level", 2}, {"type", "canCharges"}, {"value", 10}}, "junk",
                               {{"level", 1}, {"type", "recipe"}, {"id", "jam"}}})}};
  set_xp("farming", 90);
  EXPECT_EQ(Skills::xp_to_next(record(), db, "farming").dump(), R"({"next_level":1,"needed":100,"remaining":10})");
  // 90 + 250 = 340 passes both 100 and 300 in one call, so two level-ups are reported, lowest
  // first, each with the unlocks of its own level.
  const Json ups = Skills::add_xp(record(), db, "farming", 250);
  EXPECT_EQ(record()["skills"]["farming"]["xp"], 340);
  EXPECT_EQ(ups.dump(),
            R"([{"skill":"farming","level":1,"unlocks":[{"level":1,"type":"recipe","id":"jam"}]},)"
            R"({"skill":"farming","level":2,"unlocks":[{"level":2,"type":"canCharges","value":10}]}])");
  EXPECT_TRUE(Skills::xp_to_next(record(), db, "farming").empty());
  // Xp can still be added at the top level, but there is no further level to report.
  EXPECT_TRUE(Skills::add_xp(record(), db, "farming", 1000).empty());

  // Halves round up, so 2.5 adds 3, and a negative amount adds nothing instead of taking xp away.
  const std::pair<double, std::int64_t> amounts[] = {{2.5, 3}, {0.4, 0}, {-5, 0}, {1.5, 2}};
  for (const auto& [amount, added] : amounts) {
    set_xp("fishing", 10);
    Skills::add_xp(record(), db, "fishing", amount);
    EXPECT_EQ(record()["skills"]["fishing"]["xp"], 10 + added) << amount;
  }
}

TEST_F(EnergySkills, LatestIsByListPositionAndSumTakesAllReached) {
  // At level 5 the rows for levels 2, 5 and 1 count. The row without a level is left out, or its
  // 100 would show in the sum of 1 + 2 = 3. The level 1 row has no value, so asking for its latest
  // value gives null.
  db.data["skills"]["milestones"]["foraging"] = Json::array(
      {{{"level", 2}, {"type", "treeWoodBonus"}, {"value", 1}},
       {{"level", 5}, {"type", "treeWoodBonus"}, {"value", 2}},
       {{"level", 9}, {"type", "treeWoodBonus"}, {"value", 4}},
       {{"type", "treeWoodBonus"}, {"value", 100}},
       {{"level", 1}, {"type", "respawnRollMult"}}});
  set_xp("foraging", 500);  // level 5
  EXPECT_EQ(Skills::milestone_latest(record(), db, "foraging", "treeWoodBonus"), 2);
  EXPECT_DOUBLE_EQ(Skills::milestone_sum(record(), db, "foraging", "treeWoodBonus"), 3.0);
  EXPECT_TRUE(Skills::milestone_latest(record(), db, "foraging", "respawnRollMult").is_null());
  EXPECT_TRUE(Skills::milestone_latest(record(), db, "foraging", "other").is_null());
  EXPECT_EQ(Skills::active_milestones(record(), db, "foraging").size(), 3u);

  auto& rows = db.data["skills"]["milestones"]["foraging"];
  // After the swap the level 2 row stands later in the list, so its value 1 wins over the higher
  // level's 2.
  std::swap(rows[0], rows[1]);
  EXPECT_EQ(Skills::milestone_latest(record(), db, "foraging", "treeWoodBonus"), 1);
}

TEST_F(EnergySkills, MilestoneQueriesByLevel) {
  db.data["skills"]["milestones"]["mining"] = Json::array(
      {{{"level", 4}, {"type", "a"}}, {{"type", "never"}}, {{"level", 3}, {"type", "b"}},
       {{"level", 3}, {"type", "c"}}, {{"level", 7}, {"type", "d"}}});
  // The next milestone is the nearest level strictly above the one given, whatever the list order.
  // Two rows share level 3, and the one listed first is returned.
  EXPECT_EQ(Skills::next_milestone(db, "mining", 1)["type"], "b");
  EXPECT_EQ(Skills::next_milestone(db, "mining", 3)["type"], "a");
  EXPECT_TRUE(Skills::next_milestone(db, "mining", 7).empty());
  EXPECT_EQ(Skills::next_milestone(db, "mining", -1)["type"], "b");  // a row without a level is never next
  EXPECT_EQ(Skills::milestones_at(db, "mining", 3).size(), 2u);
  // A row without a level is treated as level -1, so asking for exactly -1 finds it.
  EXPECT_TRUE(Skills::milestones_at(db, "mining", -1).size() == 1);
  EXPECT_TRUE(Skills::milestones_at(db, "fishing", 3).empty());
}

TEST_F(EnergySkills, UnlocksComeFromWhicheverSkillListsThem) {
  // A recipe is looked up by its id, a row without an id by its type, and no skill has to be
  // named. Each unlock depends on the level of the skill that lists it: 200 mining xp opens the
  // scarecrow but not the fishing unlock.
  db.data["skills"]["milestones"] = {
      {"mining", Json::array({{{"level", 2}, {"type", "recipe"}, {"id", "scarecrow"}}})},
      {"fishing", Json::array({{{"level", 1}, {"type", "hardFishUnlock"}}, {{"type", "catchesMinSilver"}}})}};
  EXPECT_FALSE(Skills::unlock_active(record(), db, "scarecrow"));
  set_xp("mining", 200);
  EXPECT_TRUE(Skills::unlock_active(record(), db, "scarecrow"));
  EXPECT_FALSE(Skills::unlock_active(record(), db, "hardFishUnlock"));
  set_xp("fishing", 100);
  EXPECT_TRUE(Skills::unlock_active(record(), db, "hardFishUnlock"));
  // This row has no level, so gaining fishing xp doesn't switch it on.
  EXPECT_FALSE(Skills::unlock_active(record(), db, "catchesMinSilver"));
}

}  // namespace
}  // namespace loamridge
