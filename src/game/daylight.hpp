// The colour the world is tinted by the hour, the weather, the map and the mine's depth. Pure.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/geometry.hpp"
#include "platform/json.hpp"

namespace loamridge::Daylight {

Color blend(const Color& a, const Color& b, double t);
Color mine_daylight_color(std::int64_t depth, std::string_view band);
// The tint for the current map from the record's time, weather and mine day.
Color daylight_color(const Json& record, std::string_view map_id);

}  // namespace loamridge::Daylight
