/*
 * Checks the rules for time of day, dates, weather and special days on small hand-made records.
 * Clock and Calendar hold no state here: they read the record passed in, and the advance calls
 * change it in place and return what happened. The weather tests compare generator states, because
 * the number of random draws is part of the behaviour.
 */
#include <gtest/gtest.h>

#include "record/calendar.hpp"
#include "record/clock.hpp"
#include "record/content_db.hpp"
#include "record/rng.hpp"

namespace loamridge {
namespace {

// Time is counted in minutes from midnight and runs on past 1440, so the hours after midnight
// still belong to the same day.
Json record_at(std::int64_t time_min, double energy = 100.0) {
  return {{"energy", energy}, {"run", {{"time_min", time_min}}}};
}

TEST(Clock, TickAndCollapseRules) {
  struct Case {
    std::int64_t time;
    double energy;
    std::int64_t time_after;
    Json events;
  };
  // A tick adds 10 minutes, and reaching 1560 brings the 2am collapse. From 1560 on time stands
  // still and only the collapse is reported. Energy collapses at exactly -15, while -14.5 still
  // passes.
  const Case cases[] = {
      {600, 100.0, 610, Json::parse(R"([{"type":"tick","time_min":610}])")},
      {1550, 100.0, 1560, Json::parse(R"([{"type":"tick","time_min":1560},{"type":"collapse","reason":"2am"}])")},
      {1560, 100.0, 1560, Json::parse(R"([{"type":"collapse","reason":"2am"}])")},
      {1570, 100.0, 1570, Json::parse(R"([{"type":"collapse","reason":"2am"}])")},
      {600, -15.0, 610, Json::parse(R"([{"type":"tick","time_min":610},{"type":"collapse","reason":"energy"}])")},
      {600, -14.5, 610, Json::parse(R"([{"type":"tick","time_min":610}])")},
      // 2am wins over exhaustion: one collapse at most.
      {1550, -40.0, 1560, Json::parse(R"([{"type":"tick","time_min":1560},{"type":"collapse","reason":"2am"}])")},
  };
  for (const auto& c : cases) {
    Json record = record_at(c.time, c.energy);
    // The call returns the events and also moves the time in the record, so both are checked.
    EXPECT_EQ(Clock::advance_tick(record), c.events) << "at " << c.time << " energy " << c.energy;
    EXPECT_EQ(record["run"]["time_min"], c.time_after);
  }
}

TEST(Clock, TimeTextAndNight) {
  // The text wraps at midnight: 1500 is hour 25 and reads as 1:00, while hour() below keeps the
  // 25.
  const std::pair<std::int64_t, const char*> cases[] = {
      {360, "6:00"}, {820, "13:40"}, {1440, "0:00"}, {1470, "0:30"}, {1500, "1:00"}, {1550, "1:50"}};
  for (const auto& [time, text] : cases) EXPECT_EQ(Clock::time_string(record_at(time)), text);
  // Night begins at 1200, which is 20:00; ten minutes earlier is still day.
  EXPECT_FALSE(Clock::is_night(record_at(1190)));
  EXPECT_TRUE(Clock::is_night(record_at(1200)));
  EXPECT_EQ(Clock::hour(record_at(1500)), 25);
  EXPECT_EQ(Clock::minute(record_at(1510)), 10);
}

TEST(Calendar, SeasonsAndWeekdays) {
  EXPECT_EQ(Calendar::season_index("fall"), 2);
  EXPECT_EQ(Calendar::season_index("autumn"), -1);
  EXPECT_EQ(Calendar::next_season("winter"), "spring");
  EXPECT_EQ(Calendar::next_season("summer"), "fall");
  // An unknown season leads to spring, just as its index of -1 plus one would.
  EXPECT_EQ(Calendar::next_season("nonsense"), "spring");
  // Seasons start on a Monday, so the weekday follows from (day - 1) % 7. Day 17 gives 16 % 7 = 2,
  // counted from mon, which is wed.
  const std::pair<int, const char*> days[] = {{1, "mon"}, {7, "sun"}, {8, "mon"}, {28, "sun"}, {17, "wed"}};
  for (const auto& [day, name] : days) EXPECT_EQ(Calendar::day_of_week(day), name) << day;
}

TEST(Calendar, AbsoluteDayAndDateAfterAcrossEdges) {
  EXPECT_EQ(Calendar::absolute_day({{"season", "spring"}, {"day", 1}, {"year", 1}}), 1);
  // Days count from 1 with 28 in each season: winter has index 3, so 3 * 28 + 28 = 112, and the
  // next spring starts at 113.
  EXPECT_EQ(Calendar::absolute_day({{"season", "winter"}, {"day", 28}, {"year", 1}}), 112);
  EXPECT_EQ(Calendar::absolute_day({{"season", "spring"}, {"day", 1}, {"year", 2}}), 113);

  struct Case {
    const char* season;
    int day;
    int year;
    Json expected;
  };
  // Day 28 rolls into the next season, but the year grows only when winter ends.
  const Case cases[] = {
      {"spring", 5, 1, {{"season", "spring"}, {"day", 6}, {"year", 1}}},
      {"spring", 28, 1, {{"season", "summer"}, {"day", 1}, {"year", 1}}},
      {"fall", 28, 3, {{"season", "winter"}, {"day", 1}, {"year", 3}}},
      {"winter", 28, 1, {{"season", "spring"}, {"day", 1}, {"year", 2}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Calendar::date_after(c.season, c.day, c.year), c.expected) << c.season;
}

TEST(Calendar, AdvanceDayReportsChanges) {
  Json record = {{"season", "summer"}, {"day", 28}, {"year", 1}};
  // The record already holds the new date after the call, so the old season is handed back in the
  // result.
  EXPECT_EQ(Calendar::advance_day(record),
            Json({{"season_changed", true}, {"year_changed", false}, {"prev_season", "summer"}}));
  EXPECT_EQ(record["season"], "fall");
  EXPECT_EQ(record["day"], 1);

  record = {{"season", "winter"}, {"day", 28}, {"year", 4}};
  EXPECT_EQ(Calendar::advance_day(record)["year_changed"], true);
  EXPECT_EQ(record["year"], 5);

  record = {{"season", "winter"}, {"day", 3}, {"year", 4}};
  EXPECT_EQ(Calendar::advance_day(record)["season_changed"], false);
}

TEST(Calendar, RollWeatherDrawsOnlyOutsideWinter) {
  Rng rng(5);
  // Winter must give snow without using up a random number, so the state is compared before and
  // after.
  const auto before = rng.get_state();
  EXPECT_EQ(Calendar::roll_weather(rng, "winter"), "snow");
  EXPECT_EQ(rng.get_state(), before);

  // A second generator with the same seed predicts the roll. Their equality afterwards shows that
  // one roll uses one draw.
  Rng mirror(5);
  const std::string expected = mirror.next_float() < 0.2 ? "rain" : "sunny";
  EXPECT_EQ(Calendar::roll_weather(rng, "spring"), expected);
  EXPECT_EQ(rng, mirror);

  Rng unknown(5);
  // Seed 5 starts in the state saved in before, so that snapshot also serves this generator.
  EXPECT_EQ(Calendar::roll_weather(unknown, "monsoon"), "sunny");
  EXPECT_NE(unknown.get_state(), before) << "an unknown season still draws";
}

TEST(Calendar, FestivalAndBirthdayLookups) {
  ContentDb content;
  // A row that is not an object is skipped, and a day may be text or a real number. Rows a and b
  // both mean spring 13, so the first one wins.
  content.data["festivals"] = Json::parse(R"({"festivals":[
      "not a row",
      {"id":"a","season":"spring","day":"13"},
      {"id":"b","season":"spring","day":13.0},
      {"id":"c","season":"fall","day":16}]})");
  content.data["npcs"] = Json::parse(R"({"npcs":[
      {"id":"x","birthday":{"season":"summer","day":4}},
      {"id":"y","birthday":{"season":"summer","day":4}}]})");

  EXPECT_EQ(Calendar::festival_on(content, "spring", 13)["id"], "a");
  EXPECT_EQ(Calendar::festival_on(content, "fall", 16)["id"], "c");
  // No match gives an empty object for a festival and an empty text for a birthday.
  EXPECT_TRUE(Calendar::festival_on(content, "winter", 1).empty());
  EXPECT_EQ(Calendar::birthday_on(content, "summer", 4), "x");
  EXPECT_EQ(Calendar::birthday_on(content, "summer", 5), "");
}

}  // namespace
}  // namespace loamridge
