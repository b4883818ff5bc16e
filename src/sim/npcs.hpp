// Friendship with the villagers and the pettable pups, and where each villager stands now.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/json.hpp"
#include "sim/action_result.hpp"

namespace loamridge {
class ContentDb;
class GameState;
class MapData;
}  // namespace loamridge

namespace loamridge::Npcs {

inline constexpr int DOOR_SEARCH_MAP_LIMIT = 64;

std::int64_t heart_points(const Json& record, std::string_view id);
std::int64_t hearts(const Json& record, const ContentDb& content, std::string_view id);
// Any id is accepted; the result is clamped to 0 .. pointsPerHeart * heartCap.
std::int64_t add_hearts(Json& record, const ContentDb& content, std::string_view id, std::int64_t points);

std::string gift_reaction(const ContentDb& content, std::string_view npc_id, const Json& item);
ActionResult gift(GameState& game, std::string_view npc_id, const Json& item);
ActionResult talk(Json& record, const ContentDb& content, std::string_view npc_id);
ActionResult pet_scheduled_actor(Json& record, const ContentDb& content, std::string_view actor_id);
Json nightly_decay(Json& record, const ContentDb& content);

// {map, at, path, patrol} or {map, at, path, home: true}; an empty object when absent.
Json schedule_slot(const ContentDb& content, std::string_view npc_id, const Json& record,
                   const Json& actor = json::empty_object());

// The tile of the door to walk through from `map` toward another map; (-1, -1) when none.
// Maps further on are read from the content's maps.
std::pair<int, int> door_tile_toward(const MapData& map, std::string_view target_map_id, const ContentDb& content);
// The same over a map object as stored in the content.
std::pair<int, int> door_tile_toward(const Json& map, std::string_view target_map_id, const ContentDb& content);

}  // namespace loamridge::Npcs
