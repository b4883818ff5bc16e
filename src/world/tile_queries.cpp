/*
 * Answers questions about one tile by scanning the map's anchor, decor and tillable lists, the
 * building and minecart tables, the hens handed in and, where given, the game record. Nothing is
 * kept between calls but a fixed largest footprint. The forms taking MapData or a map id hold most
 * of the rules; the WorldMap forms at the end unpack the current map and pass on to them.
 */
#include "world/tile_queries.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "record/text_format.hpp"

namespace loamridge {

namespace {

// Floors rather than truncates, so -0.5 lands on tile -1 and not on 0.
int anchor_tile(double v) { return static_cast<int>(std::floor(v)); }

double anchor_distance(const MapAnchor& a, TilePos tile) {
  return std::max(std::abs(a.x - tile.x), std::abs(a.y - tile.y));
}

bool decor_gone_today(const Json* record, std::string_view map_id, std::size_t index) {
  if (!record) return false;
  const Json& gone = json::at(json::at(json::at(*record, "run"), "surface"), "gone");
  if (!gone.is_object() || gone.empty()) return false;
  // The key pairs the map id with the row's position in map.decor, such as "farm:12", so inserting
  // or reordering rows makes stored keys point at other props.
  const std::string key = printf_text("%.*s:%zu", static_cast<int>(map_id.size()), map_id.data(), index);
  return json::truthy(json::at(gone, key));
}

// Right and bottom edges are exclusive: x 4 with w 2 covers 4 and 5. The sums are widened so that
// x + w cannot overflow an int.
bool in_footprint(TilePos tile, int x, int y, int w, int h) {
  return tile.x >= x && tile.y >= y && static_cast<long long>(tile.x) < static_cast<long long>(x) + w &&
         static_cast<long long>(tile.y) < static_cast<long long>(y) + h;
}

}  // namespace

const std::array<PropFootprint, 21> INTERACTION_PROP_SIZES = {{
    {"bed", 1, 2},
    {"nana_patchwork_bed", 1, 2},
    {"iron_stove", 1, 2},
    {"sign", 1, 2},
    {"furnace", 1, 2},
    {"fireplace", 1, 2},
    {"counter", 2, 1},
    {"counter2", 2, 1},
    {"counter_smithy", 2, 1},
    {"counter_wood", 2, 1},
    {"deputy_desk", 2, 1},
    {"workbench", 2, 1},
    {"sewing_table", 2, 1},
    {"table", 2, 1},
    {"pippo_boot_bench", 2, 1},
    {"store_parcel_cubby", 2, 1},
    {"biscuit_cooling_rack", 2, 1},
    {"maple_lumber_rack", 2, 1},
    {"elevator", 2, 2},
    {"strata_landmark", 2, 2},
    {"mine_notes_board", 2, 2},
}};

PropFootprint interaction_prop_size(std::string_view prop) {
  for (const PropFootprint& f : INTERACTION_PROP_SIZES) {
    if (f.prop == prop) return f;
  }
  return {prop, 1, 1};
}

int chebyshev(TilePos a, TilePos b) {
  // Widened before subtracting, as two far-apart ints can differ by more than an int holds; the
  // result is capped at the largest int.
  const long long d = std::max(std::llabs(static_cast<long long>(a.x) - b.x), std::llabs(static_cast<long long>(a.y) - b.y));
  return static_cast<int>(std::min<long long>(d, 0x7fffffff));
}

std::string nearby_anchor(const MapData& map, TilePos tile, int radius) {
  const MapAnchor* best = nullptr;
  double best_d = 0.0;
  for (const MapAnchor& a : map.anchors) {
    const double d = anchor_distance(a, tile);
    if (d > radius) continue;
    if (!best || d < best_d) {
      best = &a;
      best_d = d;
    }
  }
  return best ? best->name : std::string();
}

std::string prop_at(const MapData& map, std::string_view map_id, const Json* record, TilePos tile) {
  // Asked many times a frame: rows too far away to cover the tile are passed over before
  // their names or the record are read.
  static const PropFootprint largest = [] {
    PropFootprint m{"", 1, 1};
    for (const PropFootprint& f : INTERACTION_PROP_SIZES) m = {"", std::max(m.w, f.w), std::max(m.h, f.h)};
    return m;
  }();
  const MapDecor* covering = nullptr;
  for (std::size_t i = 0; i < map.decor.size(); ++i) {
    const MapDecor& row = map.decor[i];
    // With the table's largest size of 2 by 2, only rows at most one step left and one step up
    // from the tile get past this check.
    if (!in_footprint(tile, row.x, row.y, largest.w, largest.h)) continue;
    if (decor_gone_today(record, map_id, i)) continue;
    if (row.x == tile.x && row.y == tile.y) return row.prop;
    // The first covering row is kept, yet the loop goes on: a table at (4, 6) covers (5, 6), but a
    // later row placed exactly on (5, 6) must still win.
    if (!covering) {
      const PropFootprint f = interaction_prop_size(row.prop);
      if (in_footprint(tile, row.x, row.y, f.w, f.h)) covering = &row;
    }
  }
  return covering ? covering->prop : std::string();
}

std::string hen_at(std::string_view map_id, const std::vector<HenPlacement>& hens, TilePos tile, int radius) {
  if (map_id != "coop") return {};
  const HenPlacement* best = nullptr;
  int best_d = 0;
  for (const HenPlacement& hen : hens) {
    const int d = chebyshev(tile_of_pixel(hen.top_left), tile);
    if (d > radius) continue;
    if (!best || d < best_d) {
      best = &hen;
      best_d = d;
    }
  }
  return best ? best->id : std::string();
}

bool minecart_at(std::string_view map_id, const Json* record, TilePos tile, int radius) {
  if (!record) return false;
  for (const MinecartStop& stop : MINECART_STOPS) {
    if (stop.map_id != map_id) continue;
    // The first stop listed for this map settles the answer; a locked one ends the search.
    if (!minecart_stop_unlocked(map_id, *record)) return false;
    return chebyshev({stop.x, stop.y}, tile) <= radius;
  }
  return false;
}

bool is_water_tile(const MapData& map, TilePos tile) { return map.terrain_at(tile.x, tile.y) == "water"; }

bool is_tillable(const WorldMap& world, TilePos tile) {
  const MapData& map = world.map_data();
  return map.in_bounds(tile.x, tile.y) && world.is_tillable(map.cell_index(tile.x, tile.y));
}

bool greenhouse_plantable(const WorldMap& world, const Json* record, TilePos tile) {
  if (world.map_id() != "greenhouse" || !is_tillable(world, tile)) return false;
  if (record && json::truthy(json::at(json::at(*record, "upgrades"), "greenhouse_expansion"))) return true;
  const MapData& map = world.map_data();
  std::set<int> columns;
  for (const int cell : map.tillable) {
    int col = cell % map.w;
    if (col < 0) col += map.w;
    columns.insert(col);
  }
  // The set keeps the bed columns sorted, so the second from the end is the first locked one: beds
  // in columns 3, 4, 6 and 7 lock from 6 on. With two columns or fewer every bed is locked, and
  // the step back below stays in range.
  if (columns.size() <= 2) return false;
  const int first_locked = *std::next(columns.rbegin());
  return tile.x < first_locked;
}

bool is_reserved_building_tile(const MapData& map, std::string_view map_id, TilePos tile) {
  if (map_id != "farm") return false;
  for (const FarmBuilding& b : DYNAMIC_BUILDINGS) {
    // A building without its anchor reserves no footprint, but its "<anchor>_door" anchor is still
    // looked up and reserves one tile.
    if (const MapAnchor* a = map.find_anchor(b.anchor)) {
      if (in_footprint(tile, anchor_tile(a->x), anchor_tile(a->y), b.w, b.h)) return true;
    }
    const std::string door = printf_text("%.*s_door", static_cast<int>(b.anchor.size()), b.anchor.data());
    if (const MapAnchor* d = map.find_anchor(door)) {
      if (anchor_tile(d->x) == tile.x && anchor_tile(d->y) == tile.y) return true;
    }
  }
  return false;
}

std::string nearby_anchor(const WorldMap& world, TilePos tile, int radius) {
  return nearby_anchor(world.map_data(), tile, radius);
}

std::string prop_at(const WorldMap& world, const Json* record, TilePos tile) {
  return prop_at(world.map_data(), world.map_id(), record, tile);
}

std::string hen_at(const WorldMap& world, const std::vector<HenPlacement>& hens, TilePos tile, int radius) {
  return hen_at(world.map_id(), hens, tile, radius);
}

bool minecart_at(const WorldMap& world, const Json* record, TilePos tile, int radius) {
  return minecart_at(world.map_id(), record, tile, radius);
}

bool is_water_tile(const WorldMap& world, TilePos tile) { return is_water_tile(world.map_data(), tile); }

bool is_reserved_building_tile(const WorldMap& world, TilePos tile) {
  return is_reserved_building_tile(world.map_data(), world.map_id(), tile);
}

}  // namespace loamridge
