// The date: four seasons of 28 days, weeks from Monday on the first of each season.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/json.hpp"

namespace loamridge {
class ContentDb;
class Rng;
}  // namespace loamridge

namespace loamridge::Calendar {

inline constexpr std::array<std::string_view, 4> SEASONS = {"spring", "summer", "fall", "winter"};
inline constexpr int DAYS_PER_SEASON = 28;
inline constexpr std::array<std::string_view, 7> DAYS_OF_WEEK = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};

// Chance of rain for a season; 0.0 for winter and for any unknown text.
double rain_chance(std::string_view season);

// 0 to 3, or -1 for a text that is not a season.
int season_index(std::string_view season);
// "winter" is followed by "spring"; any other text gives "spring".
std::string next_season(std::string_view season);
std::string day_of_week(std::int64_t day);

// ((year - 1) * 4 + season index) * 28 + day; spring 1 of year 1 is 1.
std::int64_t absolute_day(const Json& record);

// {season, day, year} of the day after.
Json date_after(std::string_view season, std::int64_t day, std::int64_t year);

// Moves the record on one day: {season_changed, year_changed, prev_season}.
Json advance_day(Json& record);

// The first festival row on that date, or an empty object.
const Json& festival_on(const ContentDb& content, std::string_view season, std::int64_t day);
// The id of the first villager born on that date, or "".
std::string birthday_on(const ContentDb& content, std::string_view season, std::int64_t day);

// "snow" in winter without drawing; otherwise one draw for rain.
std::string roll_weather(Rng& rng, std::string_view season);

}  // namespace loamridge::Calendar
