/*
 * Plays whole nights through Overnight::sleep and checks two results together: the morning report
 * it returns and the record it leaves changed. A test writes the evening straight into record(),
 * sleeps, then reads both. Since sleep() advances the same game, several calls in a row are
 * consecutive nights and their order matters. Cases that must not see each other's leftovers call
 * start() first, so an evening has to be written after start(), not before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "record/calendar.hpp"
#include "record/rng.hpp"
#include "sim/economy.hpp"
#include "sim/game_event.hpp"
#include "sim/overnight.hpp"
#include "sim/residents.hpp"
#include "shelter_fixture.hpp"

namespace loamridge {
namespace {

using testing::stack;

// An empty collapse reason is an ordinary night in bed; "2am", "energy" and "faint" are the
// collapses used here.
struct OvernightTest : testing::ShelterFixture {
  Json sleep(std::string_view collapse = "") { return Overnight::sleep(*game, collapse); }
};

TEST_F(OvernightTest, CollapseCostsAndTheNoteOnce) {
  struct Case {
    std::int64_t gold;
    std::int64_t lost;
  };
  // The cost is a tenth of the gold, rounded down and capped at 200: 1500 loses 150, 5000 would
  // lose 500 but stops at 200, and 9 loses nothing because 0.9 drops to 0.
  for (const Case c : {Case{1500, 150}, Case{5000, 200}, Case{9, 0}, Case{0, 0}}) {
    start();
    record()["gold"] = c.gold;
    const Json morning = sleep("2am");
    EXPECT_EQ(morning["gold_lost"], c.lost) << c.gold;
    EXPECT_EQ(record()["gold"], c.gold - c.lost) << c.gold;
    // The penalty event comes first and is present even when nothing was lost, as with 9 or 0
    // gold.
    EXPECT_EQ(morning["events"][0], Json({{"type", "collapse_penalty"}, {"reason", "2am"}, {"gold_lost", c.lost}, {"items_lost", Json::array()}}));
  }
  // Two collapses for the same reason on consecutive nights must leave a single letter in the
  // mail.
  sleep("energy");
  sleep("energy");
  int notes = 0;
  for (const auto& m : record()["mail"]) notes += m["id"] == "note_collapse_energy" ? 1 : 0;
  EXPECT_EQ(notes, 1);
  // An unknown reason falls back to the 2am note.
  EXPECT_EQ(Overnight::collapse_note("odd"), "note_collapse_2am");
}

TEST_F(OvernightTest, FaintTakesTwoUnprotectedStacksThroughOneShuffle) {
  // All five stacks are protected, the fishing rod as well as the tools, so a faint finds nothing
  // to take.
  bag(Json::array({stack("tool_hoe", 1), stack("tool_can", 1), stack("tool_axe", 1), stack("tool_pick", 1), {{"id", "bamboo_rod"}, {"qty", 1}}}));
  EXPECT_EQ(sleep("faint")["items_lost"], Json::array());
  EXPECT_EQ(record()["inventory"].size(), 5u);

  start();
  bag(Json::array({stack("tool_hoe", 1), stack("stone", 30)}));
  // A lost stack goes whole, all 30 stones and not one of them. With a single candidate the loss
  // stops at one stack instead of reaching for the hoe.
  EXPECT_EQ(sleep("faint")["items_lost"], Json::array({stack("stone", 30)}));
  EXPECT_EQ(game->count_item("stone"), 0);

  start();
  bag(Json::array({stack("wood", 3), stack("tool_hoe", 1), stack("stone", 30), stack("coal", 2)}));
  // The generator is copied before sleeping so that the test can repeat the night's draws. This
  // holds as long as the faint's shuffle is the first thing the night takes from game->rng; an
  // earlier draw added to sleep() would break the match.
  Rng replay = game->rng;
  // The candidates must be listed in bag order with the hoe left out, because a shuffle gives the
  // same result only from the same starting order.
  std::vector<std::string> order = {"wood", "stone", "coal"};
  replay.shuffle(order);
  const Json lost = sleep("faint")["items_lost"];
  ASSERT_EQ(lost.size(), 2u);
  // The first two names of the shuffled order are the ones lost, in that order. The third stack
  // stays with the hoe, which leaves two in the bag.
  EXPECT_EQ(lost[0]["id"], order[0]);
  EXPECT_EQ(lost[1]["id"], order[1]);
  EXPECT_EQ(record()["inventory"].size(), 2u);
}

TEST_F(OvernightTest, MorningEnergy) {
  struct Case {
    const char* name;
    std::int64_t evening;
    const char* collapse;
    bool hearth;
    std::int64_t morning;
  };
  // Going to bed with a little energy left restores 140, with none 105, and a collapse gives 70
  // even from 50. The hearth pup adds 25 to whichever applies: 70 + 25 = 95 after a faint, 105 +
  // 25 = 130 after bed. An evening at -10 counts as 0, so the debt is not carried into the
  // morning.
  const Case cases[] = {
      {"bed exhausted", 0, "", false, 105}, {"bed tired", 3, "", false, 140}, {"collapse", 50, "energy", false, 70},
      {"collapse and the hearth pup", 50, "faint", true, 95}, {"below zero", -10, "", true, 130},
  };
  for (const auto& c : cases) {
    start();
    record()["energy"] = c.evening;
    record()["wings"]["hearth"] = c.hearth;
    sleep(c.collapse);
    EXPECT_EQ(record()["energy"], c.morning) << c.name;
    EXPECT_EQ(record()["hp"], 50) << c.name;
  }
}

TEST_F(OvernightTest, TheSmithTrustsNoSavedTool) {
  // Two days left means two nights: the first sleep leaves the tier at 0, the second raises it to
  // 1 and clears the order.
  record()["tool_pending"] = {{"tool", "hoe"}, {"days_left", 2}};
  sleep();
  EXPECT_EQ(record()["tool_tiers"]["hoe"], 0);
  const Json morning = sleep();  // the morning of day 3
  EXPECT_EQ(GameEvent::of_type(morning["events"], "tool_upgraded"), Json::parse(R"([{"type": "tool_upgraded", "tool": "hoe", "tier": 1}])"));
  EXPECT_TRUE(record()["tool_pending"].is_null());

  // An unknown tool name in the record is dropped: no event, no new key in tool_tiers, and the
  // order is cleared so that it does not come up again every night.
  record()["tool_pending"] = {{"tool", "sword"}, {"days_left", 1}};
  EXPECT_TRUE(GameEvent::of_type(sleep()["events"], "tool_upgraded").empty());
  EXPECT_FALSE(record()["tool_tiers"].contains("sword"));
  EXPECT_TRUE(record()["tool_pending"].is_null());

  // Tier 3 is the ceiling, so a finished order for a tier 3 pick does not make it 4.
  record()["tool_tiers"]["pick"] = 3;
  record()["tool_pending"] = {{"tool", "pick"}, {"days_left", 1}};
  sleep();
  EXPECT_EQ(record()["tool_tiers"]["pick"], 3);
}

TEST_F(OvernightTest, FurnacesAreCreditedByBedtime) {
  struct Case {
    Json bedtime;
    std::int64_t left;
  };
  // 1:00 leaves six ten-minute ticks of the evening, plus the night's 24; 02:00 or no clock, 24.
  for (const Case& c : {Case{1500, 10}, Case{1560, 16}, Case{Json(), 16}, Case{1700, 16}}) {
    start();
    record()["machines"]["3,3"] = {{"type", "furnace"}, {"item_id", "ore_cu"}, {"ticks_left", 40}, {"unit", "ticks"}};
    if (c.bedtime.is_null()) {
      record()["run"].erase("time_min");
    } else {
      record()["run"]["time_min"] = c.bedtime;
    }
    sleep();
    EXPECT_EQ(record()["machines"]["3,3"]["ticks_left"], c.left) << c.bedtime;
  }
}

TEST_F(OvernightTest, DailyMarksAndTheGiftWeek) {
  record()["day"] = 7;  // Sunday: the night into a Monday
  record()["gifts_this_week"] = {{"nana", 2}};
  record()["talked_today"] = {{"nana", true}};
  sleep();
  // Day 8 is a Monday, so the weekly gift counts start over along with the daily talk marks.
  EXPECT_TRUE(record()["gifts_this_week"].empty());
  EXPECT_TRUE(record()["talked_today"].empty());
  record()["gifts_this_week"] = {{"nana", 1}};
  sleep();  // into a Tuesday
  // The next night does not lead into a Monday, so the weekly count has to survive it.
  EXPECT_EQ(record()["gifts_this_week"]["nana"], 1);
}

TEST_F(OvernightTest, FallIntoWinter) {
  record()["season"] = "fall";
  // Day 28 is the last of a season, so the night moves to day 1 of the next one instead of day 29.
  record()["day"] = 28;
  const Json morning = sleep();
  EXPECT_EQ(morning["season"], "winter");
  EXPECT_EQ(morning["day"], 1);
  EXPECT_EQ(morning["forecast"], "snow");
  EXPECT_EQ(GameEvent::of_type(morning["events"], "season_changed"), Json::parse(R"([{"type": "season_changed", "season": "winter"}])"));
}

TEST_F(OvernightTest, ProgressFlags) {
  record()["wings"]["garden"] = true;
  record()["gold"] = 10000;
  record()["stats"]["gold_shipped"] = 10000;
  // One trout is enough to complete the fish section with this fixture's items, while crops, with
  // nothing collected, must stay unset.
  record()["collections"]["fish"] = {{"trout", 1}};
  sleep();
  const Json& flags = record()["flags"];
  EXPECT_TRUE(flags["wing_garden"]);
  EXPECT_TRUE(flags["mem_shipped_big"]);
  EXPECT_TRUE(flags["mem_tools_idle"]);
  EXPECT_TRUE(flags["almanac_fish_done"]);
  EXPECT_FALSE(flags.contains("almanac_crops_done"));
  EXPECT_FALSE(flags.contains("almanac_all_done"));

  record()["collections"] = Json::parse(R"({"crops": {"turnip": 1, "pawsnip": 2}, "fish": {"trout": 1},
    "forage": {"berry": 1}, "notes": {"note_copper": true, "note_iron": true}})");
  // Minerals are counted from stats, not from collections like the other four sections, so both
  // places must be filled before almanac_all_done can appear.
  record()["stats"]["minerals_found"] = {{"quartz", 1}, {"amethyst", 1}, {"jade", 1}};
  sleep();
  EXPECT_TRUE(record()["flags"]["almanac_all_done"]);

  // Without mineral items the minerals section is empty and never complete.
  auto& items = db.data["items"]["items"];
  for (auto& item : items) {
    if (item["category"] == "mineral") item["category"] = "junk";
  }
  start();
  record()["collections"] = Json::parse(R"({"crops": {"turnip": 1, "pawsnip": 2}, "fish": {"trout": 1},
    "forage": {"berry": 1}, "notes": {"note_copper": true, "note_iron": true}})");
  sleep();
  EXPECT_FALSE(record()["flags"].contains("almanac_minerals_done"));
  // The empty section also holds back the overall flag, although the other four are complete.
  EXPECT_FALSE(record()["flags"].contains("almanac_all_done"));
}

TEST_F(OvernightTest, LuckRoundsHalvesAwayFromZero) {
  // The draw from 0 to 1 is stretched to the range -1 to 1 as 2 x draw - 1, then rounded to
  // hundredths: 0.75 gives 0.5.
  EXPECT_DOUBLE_EQ(Overnight::luck_from_draw(0.0), -1.0);
  EXPECT_DOUBLE_EQ(Overnight::luck_from_draw(0.5), 0.0);
  EXPECT_DOUBLE_EQ(Overnight::luck_from_draw(0.75), 0.5);
  // Draws are multiples of 2^-32, so exact halves happen: 0.5625 gives 12.5 hundredths.
  EXPECT_DOUBLE_EQ(Overnight::luck_from_draw(0.5625), 0.13);
  // The mirror case: 2 x 0.4375 - 1 = -0.125, which goes to -0.13. Rounding halves upwards would
  // give -0.12 here and tilt luck towards the positive side.
  EXPECT_DOUBLE_EQ(Overnight::luck_from_draw(0.4375), -0.13);
  const Json morning = sleep();
  const double luck = record()["run"]["day_luck"];
  EXPECT_GE(luck, -1.0);
  EXPECT_LE(luck, 1.0);
  EXPECT_EQ(record()["run"]["time_min"], 360);
  (void)morning;
}

TEST_F(OvernightTest, MorningShapeAndEventOrder) {
  record()["wings"] = {{"garden", true}, {"creek", true}, {"quarry", true}, {"hearth", false}};
  record()["day"] = 2;  // the night into day 3: the quarry pup's ore
  record()["farm"]["crops"]["1,1"] = {{"id", "turnip"}, {"stage", 0}, {"days_in_stage", 0}, {"watered", false}, {"regrowing", false}};
  record()["tool_pending"] = {{"tool", "can"}, {"days_left", 1}};
  record()["gold"] = 1000;
  record()["flags"]["day1_beat"] = true;
  const Json morning = sleep("2am");
  for (const char* key : {"season", "day", "year", "weather", "forecast", "payout", "gold_lost", "items_lost", "events"}) {
    EXPECT_TRUE(morning.contains(key)) << key;
  }
  std::vector<std::string> kinds;
  for (const auto& e : morning["events"]) {
    const std::string t = e["type"];
    // Neighbouring events of one kind are folded together, so several pups helping in a row count
    // as one entry and the first three kinds can be compared by position.
    if (kinds.empty() || kinds.back() != t) kinds.push_back(t);
  }
  const std::vector<std::string> expected_start = {"collapse_penalty", "tool_upgraded", "pup_help"};
  ASSERT_GE(kinds.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(kinds.begin(), kinds.begin() + 3), expected_start);
  auto index_of = [&](const char* t) { return std::find(kinds.begin(), kinds.end(), t) - kinds.begin(); };
  EXPECT_LT(index_of("pup_help"), index_of("weather"));
  EXPECT_LT(index_of("weather"), index_of("mail"));
  EXPECT_EQ(morning["day"], 3);
  // days_played counts nights slept, not the calendar: the day was set to 2 by hand, yet one sleep
  // gives 1.
  EXPECT_EQ(record()["stats"]["days_played"], 1);
  EXPECT_TRUE(game->validate_save(record()));
}

TEST_F(OvernightTest, EventKindsComeInTheNightsOrder) {
  // The last night of spring, into a Monday: nearly every step has something to say.
  record()["day"] = 28;
  record()["gold"] = 500;
  record()["machines"]["3,3"] = {{"type", "furnace"}, {"item_id", "ore_cu"}, {"ticks_left", 1}, {"unit", "ticks"}};
  record()["tool_pending"] = {{"tool", "axe"}, {"days_left", 1}};
  record()["wings"] = {{"garden", true}, {"creek", true}, {"quarry", false}, {"hearth", false}};
  record()["farm"]["crops"]["1,1"] = {{"id", "turnip"}, {"stage", 0}, {"days_in_stage", 0}, {"watered", false}, {"regrowing", false}};
  record()["flags"]["cap_a"] = true;
  // A refused adoption ends the test here, since the unfed resident expected below has to exist
  // first.
  ASSERT_TRUE(Residents::adopt_resident(record(), db, "clover").ok());
  record()["animals"]["hens"] = Json::array({{{"id", "hen_1"}, {"name", "Dot"}, {"fed_today", true}}});
  record()["flags"]["day1_beat"] = true;
  const Json morning = sleep("energy");
  const std::vector<std::string> order = {"collapse_penalty", "machine_ready", "tool_upgraded", "pup_help", "season_changed",
                                          "weather", "mail", "resident_unfed", "request_posted", "hens_laid"};
  std::vector<std::string> seen;
  for (const auto& e : morning["events"]) {
    const std::string t = e["type"];
    // Keeps the first appearance of each listed kind and skips kinds not in the list. Comparing
    // the result with order therefore checks both that all ten occur and that they begin in this
    // sequence.
    if (std::find(order.begin(), order.end(), t) != order.end() && std::find(seen.begin(), seen.end(), t) == seen.end()) seen.push_back(t);
  }
  EXPECT_EQ(seen, order);
  // The garden pup's night help comes before the creek pup's dawn.
  const Json pups = GameEvent::of_type(morning["events"], "pup_help");
  ASSERT_EQ(pups.size(), 2u);
  EXPECT_EQ(pups[0]["helper"], "garden");
  EXPECT_EQ(pups[1]["helper"], "creek");
  // The charges reported in the creek pup's event must be the ones the can really holds in the
  // morning.
  EXPECT_EQ(record()["run"]["can_charges"], pups[1]["charges"]);
  EXPECT_TRUE(game->validate_save(record()));
}

TEST_F(OvernightTest, ToleratesARecordMissingItsParts) {
  // One top-level part is removed at a time from a new game, and the night must still run through
  // to day 2.
  for (const char* key : {"run", "stats", "flags", "farm", "board", "residents", "mail", "wings", "tool_tiers", "animals", "machines"}) {
    start();
    record().erase(key);
    const Json morning = sleep();
    EXPECT_EQ(morning["day"], 2) << key;
  }
}

}  // namespace
}  // namespace loamridge
