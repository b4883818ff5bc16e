// The shelter's animals on the farm: adopted dogs and their day, the wing pups' help, and the
// renovations sold after the finale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json.hpp"
#include "sim/action_result.hpp"

namespace loamridge {
class ContentDb;
class GameState;
class MapData;
struct TilePos;
}  // namespace loamridge

namespace loamridge::Residents {

// The validator's limits on the dogs a save may hold.
inline constexpr std::size_t MAX_DOGS = 6;
inline constexpr std::size_t NAME_LIMIT = 20;

Json& ensure_residents(Json& record);
std::int64_t resident_cap(Json& record, const ContentDb& content);
Json available_residents(Json& record, const ContentDb& content);
ActionResult adopt_resident(Json& record, const ContentDb& content, std::string_view source_id);
ActionResult name_resident(Json& record, const ContentDb& content, std::string_view resident_id, std::string_view name);
ActionResult feed_residents(GameState& game);
ActionResult walk_resident(Json& record, const ContentDb& content, std::string_view resident_id);
ActionResult pet_resident(Json& record, std::string_view resident_id);
// The night: an unfed dog loses affection (an event even for a loss of 0); every mark clears.
Json overnight_residents(Json& record, const ContentDb& content);

// The trimmed name cut to 20 characters, or "" when it is refused.
std::string clean_name(std::string_view name);

// One schedule actor per dog, in adoption order, walking the farm's schedule templates.
Json resident_actors(Json& record, const ContentDb& content);
// The point moved to the nearest safe tile of the map, searched ring by ring from the salt.
Json resolve_schedule_point(const ContentDb& content, std::string_view map_id, const Json& point, std::int64_t salt);
// Inside the map, not solid, and under no decor (decor cleared today still counts).
bool resident_tile_is_safe(const MapData& map, TilePos tile);
// The same over a map object as the content stores it.
bool resident_tile_is_safe(const Json& map, std::int64_t x, std::int64_t y);

}  // namespace loamridge::Residents

namespace loamridge::Pups {

inline constexpr int GARDEN_WATER_CAP = 3;
inline constexpr std::int64_t HEARTH_RECOVERY = 25;

// The garden pup's watering, before the night's growth.
Json help_at_night(Json& record);
// The creek, quarry and hearth pups at dawn, in that order.
Json help_at_dawn(GameState& game);

}  // namespace loamridge::Pups

namespace loamridge::Renovations {

// A copy of the row on offer, or an empty object.
Json next_renovation(const Json& record, const ContentDb& content);
ActionResult buy(GameState& game);

}  // namespace loamridge::Renovations
