/*
 * Builds the JSON object the HUD shows: hud_data reads the plain numbers straight from the record
 * and calls the other functions for the clock, date, seed and mail values. Nothing here is stored
 * or written back, so a value on screen is as old as the last call. A missing number falls back to
 * a default, 1 for the day and 0 for the rest, rather than failing.
 */
#include "game/hud_feed.hpp"

#include <cstdio>

#include "record/calendar.hpp"
#include "record/clock.hpp"
#include "sim/mail.hpp"
#include "sim/rules.hpp"
#include "record/map_data.hpp"

namespace loamridge::HudFeed {

std::string time_text(std::int64_t time_min) {
  // Hours keep counting past midnight: 1530 minutes is hour 25, which the remainders below turn
  // into dial 1 and am, so "1:30 am".
  const std::int64_t hour = time_min / 60;
  const std::int64_t minute = time_min % 60;
  const std::int64_t dial = hour % 12 == 0 ? 12 : hour % 12;
  char out[32];
  std::snprintf(out, sizeof out, "%lld:%02lld %s", static_cast<long long>(dial), static_cast<long long>(minute),
                hour % 24 < 12 ? "am" : "pm");
  return out;
}

std::string date_text(const Json& record) {
  const std::int64_t day = json::whole_or(json::at(record, "day"), 1);
  return json::get_str(record, "season", "spring") + " " + std::to_string(day) + " · " + Calendar::day_of_week(day);
}

std::int64_t seed_count(const Json& record, const ContentDb& content) {
  std::int64_t total = 0;
  for (const Json& stack : json::get_arr(record, "inventory")) {
    const std::string id = json::get_str(stack, "id");
    // The id test comes first, so a stack without an id is never looked up as a seed.
    if (!id.empty() && content.crop_by_seed(id).is_object()) total += json::whole_or(json::at(stack, "qty"), 0);
  }
  return total;
}

std::int64_t unread_letters(const Json& record) {
  return Mail::unread_count(record);
}

Json hud_data(const Json& record, const ContentDb& content, int selected, std::string_view map_id) {
  const Json& mine = Rules::lookup(record, {"run", "mine"});
  Json data = Json::object();
  data["time"] = time_text(Clock::time_min(record));
  data["date"] = date_text(record);
  data["gold"] = json::whole_or(json::at(record, "gold"), 0);
  data["energy"] = json::whole_or(json::at(record, "energy"), 0);
  data["energy_max"] = json::whole_or(json::at(record, "energy_max"), 0);
  data["seeds"] = seed_count(record, content);
  data["selected"] = selected;
  data["mine_mode"] = is_mine_floor(map_id);
  data["mine_floor"] = mine.is_object() ? json::whole_or(json::at(mine, "floor"), 0) : 0;
  data["hp"] = json::whole_or(json::at(record, "hp"), 0);
  data["mail_unread"] = unread_letters(record);
  return data;
}

}  // namespace loamridge::HudFeed
