/*
 * Checks how the state of a record becomes the single objective line, and the helpers that move
 * that state along. Tests change a few record fields and read line() after each change, so later
 * steps build on earlier ones and cannot be reordered. The line is chosen by priority: the first
 * goal on the marked plot, an active scent case, the first-week steps, the shelter wings and
 * finale, the renovations, the next festival, and last a general farm line.
 */
#include <gtest/gtest.h>

#include <string>

#include "record/text_format.hpp"
#include "sim/progression.hpp"
#include "shelter_fixture.hpp"

namespace loamridge {
namespace {

using testing::stack;

struct ProgressionTest : testing::ShelterFixture {
  ProgressionTest() {
    // The anchor is placed at 4,2, away from the built-in default of 15,12, so a test can tell
    // whether the plot was read from the map.
    db.maps["farm"]["anchors"] = {{"first_task", {{"x", 4}, {"y", 2}}}};
    start();
  }
  std::string line() { return Progression::objective_text(record(), db); }
};

TEST_F(ProgressionTest, FixedTextsByteForByte) {
  // The escapes are the UTF-8 bytes of a middle dot (c2 b7) and, in the trail lines, a long dash
  // (e2 80 94). Keep the space after them: a hex escape runs on through following hex digits, so a
  // letter from a to f placed directly behind would be swallowed.
  EXPECT_EQ(Progression::first_goal_hint(), "first goal \xc2\xb7 hoe nana's marked shelter plot, plant pawsnips, then water them.");
  EXPECT_EQ(Progression::first_goal_followup_hint(), "next \xc2\xb7 grow nana's pawsnip, then take the east road to the shelter.");
  EXPECT_EQ(line(), "first trail \xe2\x80\x94 hoe nana's marked plot.");
}

TEST_F(ProgressionTest, MarkedPlotAndItsStages) {
  EXPECT_EQ(Progression::marked_plot(db), (std::pair<int, int>{4, 2}));
  ContentDb bare;
  // Content without a farm map still gets a plot, the default tile.
  EXPECT_EQ(Progression::marked_plot(bare), (std::pair<int, int>{15, 12}));
  const auto plot = Progression::marked_plot(db);
  EXPECT_EQ(Progression::onboarding_stage(record(), plot)["stage"], "till");
  // Farm tiles are keyed "x,y", so this is the marked plot. Each edit below moves the stage on by
  // one: till, plant, water, then an empty object when nothing is left.
  record()["farm"]["tilled"]["4,2"] = true;
  EXPECT_EQ(Progression::onboarding_stage(record(), plot)["item_id"], "seed_pawsnip");
  EXPECT_EQ(line(), "first trail \xe2\x80\x94 plant pawsnip in nana's marked plot.");
  record()["farm"]["crops"]["4,2"] = {{"id", "pawsnip"}, {"watered", false}};
  EXPECT_EQ(Progression::onboarding_stage(record(), plot), Json::parse(R"({"stage": "water", "item_id": "tool_can", "target": {"x": 4, "y": 2}})"));
  EXPECT_EQ(line(), "first trail \xe2\x80\x94 water nana's marked pawsnip.");
  // The event alone is not enough: the crop in the record is still dry, so the claim is refused. A
  // caller has to apply the watering first and ask afterwards.
  EXPECT_FALSE(Progression::first_goal_event_claims(record(), db, "farm", {{"type", "water"}, {"x", 4}, {"y", 2}}));
  record()["farm"]["crops"]["4,2"]["watered"] = true;
  EXPECT_TRUE(Progression::onboarding_stage(record(), plot).empty());
  EXPECT_TRUE(Progression::first_goal_event_claims(record(), db, "farm", {{"type", "water"}, {"x", 4}, {"y", 2}}));
  // Each of these three refusals changes one thing from the accepted event: the map, the tile or
  // the action.
  EXPECT_FALSE(Progression::first_goal_event_claims(record(), db, "town", {{"type", "water"}, {"x", 4}, {"y", 2}}));
  EXPECT_FALSE(Progression::first_goal_event_claims(record(), db, "farm", {{"type", "water"}, {"x", 5}, {"y", 2}}));
  EXPECT_FALSE(Progression::first_goal_event_claims(record(), db, "farm", {{"type", "till"}, {"x", 4}, {"y", 2}}));
  record()["day"] = 2;
  record()["farm"]["crops"]["4,2"]["watered"] = false;
  // From day 2 the onboarding is over, even though the marked crop is dry again.
  EXPECT_TRUE(Progression::onboarding_stage(record(), plot).empty());
}

TEST_F(ProgressionTest, WeekOneRulesInOrderUntilSpringEight) {
  // Setting the flag by hand skips the plot stages, so the first-week rules decide the line from
  // here on.
  record()["flags"]["first_watered_crop"] = true;
  // A dry crop anywhere on the farm comes before the harvest step; once it is watered, the next
  // rule shows through.
  record()["farm"]["crops"]["1,1"] = {{"id", "turnip"}, {"watered", false}};
  EXPECT_EQ(line(), "first trail \xe2\x80\x94 water crops daily.");
  record()["farm"]["crops"]["1,1"]["watered"] = true;
  EXPECT_EQ(line(), "first trail \xe2\x80\x94 harvest nana's marked pawsnip.");

  bag(Json::array({stack("pawsnip", 2, "silver")}));
  const Json harvest = {{"item", "pawsnip"}, {"quality", "silver"}, {"pledged_plot", true}};
  // Reserving takes one pawsnip out of the bag, 2 down to 1, and remembers its quality for the
  // delivery event. A repeated call returns an empty object and leaves the bag alone.
  EXPECT_EQ(Progression::reserve_nana_breakfast(*game, harvest),
            Json::parse(R"({"type": "nana_breakfast_reserved", "item": "pawsnip", "quality": "silver"})"));
  EXPECT_EQ(game->count_item("pawsnip"), 1);
  EXPECT_TRUE(Progression::reserve_nana_breakfast(*game, harvest).empty());  // a second stays in the bag
  EXPECT_EQ(game->count_item("pawsnip"), 1);
  EXPECT_EQ(line(), "first trail \xe2\x80\x94 bring nana's pawsnip to the shelter.");
  EXPECT_EQ(Progression::deliver_nana_breakfast(record()),
            Json::parse(R"({"type": "nana_breakfast_delivered", "item": "pawsnip", "quality": "silver"})"));
  // A copy of the whole record, so a second delivery that touched any field at all would be
  // noticed.
  const Json after = record();
  EXPECT_TRUE(Progression::deliver_nana_breakfast(record()).empty());
  EXPECT_EQ(record(), after);
  EXPECT_EQ(line(), "first trail \xe2\x80\x94 grow and ship your next harvest.");
  record()["stats"]["gold_shipped"] = 40;
  EXPECT_EQ(line(), "first trail \xe2\x80\x94 meet nana at shelter.");
  record()["hearts"]["nana"] = 25;
  EXPECT_EQ(line(), "shelter trail \xe2\x80\x94 restore the garden wing.");
  // With no hearts on day 7 or earlier the line would ask to meet nana. On day 8 the first-week
  // rules no longer apply, so the wing line appears regardless.
  record()["hearts"]["nana"] = 0;
  record()["day"] = 8;
  EXPECT_EQ(line(), "shelter trail \xe2\x80\x94 restore the garden wing.");
}

TEST_F(ProgressionTest, LongerHorizon) {
  record()["day"] = 9;
  // Wings are offered in a fixed order, and creek is the first one still missing.
  record()["wings"] = {{"garden", true}, {"creek", false}, {"quarry", false}, {"hearth", false}};
  EXPECT_EQ(line(), "shelter trail \xe2\x80\x94 restore the creek wing.");
  // With all four wings restored but no finale flag, the line sends the player back to the shelter
  // before any renovation is offered.
  record()["wings"] = {{"garden", true}, {"creek", true}, {"quarry", true}, {"hearth", true}};
  EXPECT_EQ(line(), "shelter trail \xe2\x80\x94 return to the shelter.");
  record()["flags"]["shelter_finale"] = true;
  EXPECT_EQ(line(), "shelter trail \xe2\x80\x94 fund kennels \xc2\xb7 300g.");
  // Setting all four renovation flags uses up the shelter steps and lets the festival line
  // through.
  for (const char* f : {"renov_kennels", "renov_yard", "renov_medical", "renov_annex"}) record()["flags"][f] = true;
  EXPECT_EQ(line(), "town trail \xe2\x80\x94 prepare for egg_day \xc2\xb7 spring 13.");  // no name: its id
  record()["day"] = 13;
  EXPECT_EQ(line(), "town trail \xe2\x80\x94 join egg_day today.");
  // With no festivals to name, the general farm line is the last resort, which keeps the text from
  // being empty.
  db.data["festivals"]["festivals"] = Json::array();
  EXPECT_EQ(line(), "farm trail \xe2\x80\x94 grow and ship this season's best harvest.");
}

TEST_F(ProgressionTest, NextFestivalAcrossTheYearTiesAndBadRows) {
  // The first three rows must be skipped, not crash the search: an unknown season, a day past 28,
  // and a string where an object belongs. The last two rows fall on the same day.
  db.data["festivals"]["festivals"] = Json::parse(R"([
    {"id": "bad_season", "season": "monsoon", "day": 1}, {"id": "bad_day", "season": "winter", "day": 29}, "junk",
    {"id": "winter_one", "name": "Winter One", "season": "winter", "day": 1},
    {"id": "spring_seven", "name": "Spring Seven", "season": "spring", "day": 7},
    {"id": "spring_seven_too", "season": "spring", "day": 7}])");
  record()["season"] = "winter";
  record()["day"] = 28;
  const Json next = Progression::next_festival(record(), db);
  EXPECT_EQ(next["id"], "spring_seven");
  // Distance wraps over a year of 4 x 28 = 112 days: winter 28 is day 112, so spring 7 is 7 days
  // ahead, while winter 1 has passed and is 85 away. Of the two tied rows, the earlier one wins.
  EXPECT_EQ(next["distance"], 7);
  record()["season"] = "nonsense";  // counts as spring
  record()["day"] = 7;
  // A festival on the current day is 0 days away, not a full year.
  EXPECT_EQ(Progression::next_festival(record(), db)["distance"], 0);
}

TEST_F(ProgressionTest, ScentCaseTakesTheLineOnlyAfterTheFirstGoal) {
  db.data["scents"] = Json::parse(R"({"constants": {}, "cases": [
    {"id": "lost_bell", "requester": "nana", "title": "Find Nana's Bell", "object": "Nana's Bell", "map": "farm", "x": 1, "y": 1}]})");
  start();
  record()["scents"]["active"] = "lost_bell";
  // The case is already active here, yet the plot line still wins until the first crop has been
  // watered.
  EXPECT_EQ(line(), "first trail \xe2\x80\x94 hoe nana's marked plot.");
  record()["flags"]["first_watered_crop"] = true;
  EXPECT_EQ(line(), "scent trail \xe2\x80\x94 find nana's bell.");
  // Carrying the object switches the line from finding it to returning it to the requester.
  // Capitals from the content appear in lower case.
  record()["scents"]["carrying"] = "lost_bell";
  EXPECT_EQ(line(), "scent trail \xe2\x80\x94 bring nana's bell back to nana.");
}

TEST_F(ProgressionTest, NeverEmptyOverASweep) {
  for (int year : {1, 2}) {
    for (const char* season : {"spring", "summer", "fall", "winter", "odd"}) {
      // Days 0 and 29 lie just outside the valid 1 to 28, and "odd" is no season, so the sweep
      // also covers damaged records: 2 x 5 x 30 x 2 = 600 lines.
      for (int day = 0; day <= 29; ++day) {
        for (bool goal : {false, true}) {
          record()["year"] = year;
          record()["season"] = season;
          record()["day"] = day;
          record()["flags"]["first_watered_crop"] = goal;
          EXPECT_FALSE(line().empty()) << year << season << day;
        }
      }
    }
  }
}

}  // namespace
}  // namespace loamridge
