// What lies at a tile of the current map: anchors, props, hens, the minecart, water, farm
// soil, greenhouse beds and ground kept free for the farm buildings. Nothing here changes
// anything; the game record is only read, and may be absent.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.hpp"
#include "record/map_data.hpp"

namespace loamridge {

// How far a prop answers for interaction, from its top-left tile. Collision is the bitset's.
struct PropFootprint {
  std::string_view prop;
  int w;
  int h;
};

extern const std::array<PropFootprint, 21> INTERACTION_PROP_SIZES;

// The interaction footprint of a prop; 1 x 1 for a prop not in the table.
PropFootprint interaction_prop_size(std::string_view prop);

// The larger of the two coordinate distances.
int chebyshev(TilePos a, TilePos b);

// The nearest anchor within the radius; among equally near ones the first in the map's order.
std::string nearby_anchor(const MapData& map, TilePos tile, int radius = 1);

// The live prop on or covering the tile: a row on its own tile wins over an earlier row's
// footprint. Rows cleared today are skipped when a record is given.
std::string prop_at(const MapData& map, std::string_view map_id, const Json* record, TilePos tile);

// A hen sprite as drawn this frame, in the state layer's order.
struct HenPlacement {
  std::string id;
  PixelPos top_left;
};

// The nearest hen within the radius, on "coop" only.
std::string hen_at(std::string_view map_id, const std::vector<HenPlacement>& hens, TilePos tile, int radius = 1);

// True when the current map's minecart stop is in service and within the radius.
bool minecart_at(std::string_view map_id, const Json* record, TilePos tile, int radius = 1);

bool is_water_tile(const MapData& map, TilePos tile);

// Inside the map and in its tillable list.
bool is_tillable(const WorldMap& world, TilePos tile);

// A greenhouse bed that may take seed: the two east-most bed columns stay locked until the
// expansion is bought. Needs the record.
bool greenhouse_plantable(const WorldMap& world, const Json* record, TilePos tile);

// On the farm: inside a farm building's footprint or on its door anchor, built or not.
bool is_reserved_building_tile(const MapData& map, std::string_view map_id, TilePos tile);

// The same questions asked of the current map.
std::string nearby_anchor(const WorldMap& world, TilePos tile, int radius = 1);
std::string prop_at(const WorldMap& world, const Json* record, TilePos tile);
std::string hen_at(const WorldMap& world, const std::vector<HenPlacement>& hens, TilePos tile, int radius = 1);
bool minecart_at(const WorldMap& world, const Json* record, TilePos tile, int radius = 1);
bool is_water_tile(const WorldMap& world, TilePos tile);
bool is_reserved_building_tile(const WorldMap& world, TilePos tile);

}  // namespace loamridge
