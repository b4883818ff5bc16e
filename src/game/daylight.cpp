/*
 * Turns the record and a map id into one tint. Mine maps go by floor and band; the rest start from
 * the hour, then take rain if outdoors or are softened towards white if not. Both paths mix their
 * colours through blend, and nothing is kept between calls.
 */
#include "game/daylight.hpp"

#include <algorithm>
#include <string>

#include "record/clock.hpp"
#include "sim/rules.hpp"
#include "record/map_data.hpp"

namespace loamridge::Daylight {
namespace {

bool outdoor_map(std::string_view map_id) {
  return map_id == "farm" || map_id == "town" || map_id == "forest" || map_id == "plaza";
}

}  // namespace

// t is not clamped: 0 gives a, 1 gives b, and callers keep it in between. Alpha is mixed too.
Color blend(const Color& a, const Color& b, double t) {
  const auto mix = [t](float x, float y) { return static_cast<float>(x + (y - x) * t); };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

Color mine_daylight_color(std::int64_t depth, std::string_view band) {
  // Floor 1 gives 0, floor 8 gives 0.5, and floor 15 or deeper stays at 1.
  const double d = std::clamp((static_cast<double>(depth) - 1.0) / 14.0, 0.0, 1.0);
  const Color base = blend(Color::from_hex("#c4c3ca"), Color::from_hex("#b4b0c2"), d);
  Color band_color = base;
  if (band == "copper") band_color = Color::from_hex("#c97f5d");
  else if (band == "iron") band_color = Color::from_hex("#758ba6");
  else if (band == "gold") band_color = Color::from_hex("#c9a454");
  else if (band == "deep") band_color = Color::from_hex("#7563a6");
  return blend(base, band_color, 0.1);
}

Color daylight_color(const Json& record, std::string_view map_id) {
  if (map_id == "mine" || is_mine_floor(map_id)) {
    const Json& mine = Rules::lookup(record, {"run", "mine"});
    const std::int64_t depth = mine.is_object() ? json::whole_or(json::at(mine, "floor"), 1) : 1;
    const std::string band = mine.is_object() ? json::get_str(mine, "band") : std::string();
    return mine_daylight_color(depth, band);
  }
  // Decimal hours: 18:45 is 18.75, halfway through the fade from 17.5 to 20.
  const double h = static_cast<double>(Clock::time_min(record)) / 60.0;
  Color c;
  if (h < 7.0) c = Color::from_hex("#d7c8ad");
  else if (h < 17.5) c = Color::from_hex("#ffffff");
  else if (h < 20.0) c = blend(Color::from_hex("#ffffff"), Color::from_hex("#bf8f88"), (h - 17.5) / 2.5);
  else c = Color::from_hex("#69749b");
  const bool outdoor = outdoor_map(map_id);
  if (outdoor && json::get_str(record, "weather") == "rain") c = blend(c, Color::from_hex("#7e8a9e"), 0.42);
  if (!outdoor) c = blend(Color::white(), c, 0.5);
  return c;
}

}  // namespace loamridge::Daylight
