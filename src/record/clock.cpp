/*
 * Moves the time of day in the record's run object forward by one tick and reports the result as
 * events. The remaining functions only read that time, through time_min.
 */
#include "record/clock.hpp"

#include "record/text_format.hpp"

namespace loamridge::Clock {

std::int64_t time_min(const Json& record) {
  return json::get_int(json::get_obj(record, "run"), "time_min", DAY_START_MIN);
}

Json advance_tick(Json& record) {
  Json events = Json::array();
  const std::int64_t now = time_min(record);
  // Time stands still from here on, so a further call gives "collapse" again without a "tick".
  if (now >= DAY_END_MIN) {
    events.push_back({{"type", "collapse"}, {"reason", "2am"}});
    return events;
  }
  const std::int64_t next = now + TICK_MINUTES;
  json::ensure_obj(record, "run")["time_min"] = next;
  events.push_back({{"type", "tick"}, {"time_min", next}});
  // The hour is tested before energy, so 1550 + 10 = 1560 reports "2am" even when energy is also
  // at the floor.
  if (next >= DAY_END_MIN) {
    events.push_back({{"type", "collapse"}, {"reason", "2am"}});
  } else if (json::get_num(record, "energy", 0.0) <= COLLAPSE_ENERGY_FLOOR) {
    events.push_back({{"type", "collapse"}, {"reason", "energy"}});
  }
  return events;
}

std::int64_t hour(const Json& record) { return time_min(record) / 60; }
std::int64_t minute(const Json& record) { return time_min(record) % 60; }
bool is_night(const Json& record) { return time_min(record) >= NIGHT_START_MIN; }

std::string time_string(const Json& record) {
  return printf_text("%d:%02d", static_cast<int>(hour(record) % 24), static_cast<int>(minute(record)));
}

}  // namespace loamridge::Clock
