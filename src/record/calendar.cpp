/*
 * Works out dates from a record's season, day and year, and finds the festival, birthday and
 * weather that go with them. Season order comes from the SEASONS table through season_index, so
 * next_season, date_after and absolute_day agree on it. advance_day is the function here that
 * writes to the record, and it gets its new values from date_after.
 */
#include "record/calendar.hpp"

#include "record/content_db.hpp"
#include "record/rng.hpp"

namespace loamridge::Calendar {

double rain_chance(std::string_view season) {
  if (season == "spring") return 0.2;
  if (season == "summer") return 0.15;
  if (season == "fall") return 0.25;
  return 0.0;
}

int season_index(std::string_view season) {
  for (std::size_t i = 0; i < SEASONS.size(); ++i) {
    if (SEASONS[i] == season) return static_cast<int>(i);
  }
  return -1;
}

std::string next_season(std::string_view season) {
  const int index = season_index(season);
  if (index < 0) return "spring";
  return std::string(SEASONS[static_cast<std::size_t>(index + 1) % SEASONS.size()]);
}

std::string day_of_week(std::int64_t day) {
  // Adding 7 before the second remainder keeps the index in range for days below 1: day 0 gives
  // -1, then 6, "sun". Day 1 gives 0, "mon".
  const std::int64_t index = (((day - 1) % 7) + 7) % 7;
  return std::string(DAYS_OF_WEEK[static_cast<std::size_t>(index)]);
}

std::int64_t absolute_day(const Json& record) {
  const std::int64_t year = json::get_int(record, "year", 1);
  const std::int64_t day = json::get_int(record, "day", 1);
  const int season = season_index(json::get_str(record, "season", "spring"));
  // Summer 5 of year 2 gives (1 * 4 + 1) * 28 + 5 = 145.
  return ((year - 1) * 4 + season) * DAYS_PER_SEASON + day;
}

Json date_after(std::string_view season, std::int64_t day, std::int64_t year) {
  // Any day of 28 or more rolls over to day 1, so a day past the end of the season is not carried
  // into the next.
  if (day < DAYS_PER_SEASON) {
    return {{"season", std::string(season)}, {"day", day + 1}, {"year", year}};
  }
  const std::string next = next_season(season);
  // The year goes up only on arrival in spring: fall 28 of year 1 leads to winter 1 of year 1,
  // winter 28 to spring 1 of year 2.
  return {{"season", next}, {"day", 1}, {"year", next == "spring" ? year + 1 : year}};
}

Json advance_day(Json& record) {
  // Copied before the writes below, because the returned flags compare the old date with the new
  // one.
  const std::string prev = json::get_str(record, "season", "spring");
  const std::int64_t prev_year = json::get_int(record, "year", 1);
  const Json next = date_after(prev, json::get_int(record, "day", 1), prev_year);
  record["season"] = next["season"];
  record["day"] = next["day"];
  record["year"] = next["year"];
  return {{"season_changed", next["season"] != prev},
          {"year_changed", next["year"].get<std::int64_t>() != prev_year},
          {"prev_season", prev}};
}

const Json& festival_on(const ContentDb& content, std::string_view season, std::int64_t day) {
  for (const Json& row : json::get_arr(content.section("festivals"), "festivals")) {
    if (!row.is_object()) continue;
    const Json& row_season = json::at(row, "season");
    if (row_season.is_string() && row_season.get_ref<const std::string&>() == season &&
        json::as_whole(json::at(row, "day")) == day) {
      return row;
    }
  }
  return json::empty_object();
}

std::string birthday_on(const ContentDb& content, std::string_view season, std::int64_t day) {
  for (const Json& row : json::get_arr(content.section("npcs"), "npcs")) {
    const Json& birthday = json::get_obj(row, "birthday");
    if (json::get_str(birthday, "season") == season && json::as_whole(json::at(birthday, "day")) == day) {
      return json::as_text(json::at(row, "id"));
    }
  }
  return {};
}

std::string roll_weather(Rng& rng, std::string_view season) {
  // Returning before the generator is touched means a winter day leaves its sequence where it was.
  if (season == "winter") return "snow";
  return rng.chance(rain_chance(season)) ? "rain" : "sunny";
}

}  // namespace loamridge::Calendar
