// Which exit a tile triggers. Doors answer from the tiles beside them along their wall, so a
// door drawn three tiles wide needs only one authored warp.
#pragma once

#include "record/map_data.hpp"

namespace loamridge {

// The first warp of the map, in list order, that the tile triggers; null when none does.
const MapWarp* warp_at(const MapData& map, TilePos tile);
inline const MapWarp* warp_at(const WorldMap& world, TilePos tile) { return warp_at(world.map_data(), tile); }

}  // namespace loamridge
