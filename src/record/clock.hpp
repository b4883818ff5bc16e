// Time of day in ten-minute ticks. Time counts minutes from the midnight that began the
// game day, 360 at waking to 1560 at the hard end, never wrapped at 1440.
#pragma once

#include <string>

#include "platform/json.hpp"

namespace loamridge::Clock {

inline constexpr int TICK_MINUTES = 10;
inline constexpr int TICK_REAL_MS = 1750;
inline constexpr int DAY_START_MIN = 360;
inline constexpr int NIGHT_START_MIN = 1200;
inline constexpr int DAY_END_MIN = 1560;
inline constexpr int COLLAPSE_ENERGY_FLOOR = -15;

// The run's time_min (DAY_START_MIN when absent).
std::int64_t time_min(const Json& record);

// One tick: a list of events, "tick" and at most one "collapse".
Json advance_tick(Json& record);

std::int64_t hour(const Json& record);
std::int64_t minute(const Json& record);
bool is_night(const Json& record);
// "6:00", "13:40", "0:30": hour modulo 24, no leading zero, no am/pm.
std::string time_string(const Json& record);

}  // namespace loamridge::Clock
