// Doors and map exits: whether the hero's paws stand on a warp, whether it may be taken,
// and what a completed warp does.
#pragma once

#include <string>

#include "platform/geometry.hpp"
#include "platform/json.hpp"
#include "record/map_data.hpp"

namespace loamridge::WarpFlow {

inline constexpr double LOCKED_COOLDOWN = 0.8;
inline constexpr double WARP_COOLDOWN = 0.65;

// False only for an exterior door the hero is not walking up into.
bool exterior_door_entry_allowed(const MapWarp& warp, Vec2 movement);
// The greenhouse and the coop stay shut until the farm has grown into them.
bool warp_locked(const Json& record, const MapWarp& warp);
// The line a locked door answers with.
std::string locked_line(const MapWarp& warp);
// The map's name, else its id in words ("salty_houseboat" -> "Salty Houseboat").
std::string location_banner(const MapData& map, const std::string& map_id);

}  // namespace loamridge::WarpFlow
