/*
 * Finds the warp a tile sets off by testing each in list order; an exact hit counts for every kind
 * of warp, while only the two door presentations also answer from a neighbouring tile.
 */
#include "world/warps.hpp"

#include <cstdlib>

namespace loamridge {

namespace {

bool within_one(int a, int b) { return std::llabs(static_cast<long long>(a) - b) <= 1; }

bool warp_matches(const MapData& map, const MapWarp& warp, TilePos tile) {
  if (warp.x == tile.x && warp.y == tile.y) return true;
  const bool near_x = within_one(warp.x, tile.x);
  const bool near_y = within_one(warp.y, tile.y);
  if (warp.presentation == "interior_door") {
    // A door in a corner counts as on both edges and answers along its row and its column.
    const bool horizontal_edge = warp.y <= 1 || warp.y >= map.h - 1;
    const bool vertical_edge = warp.x <= 1 || warp.x >= map.w - 1;
    if (horizontal_edge && tile.y == warp.y && near_x) return true;
    if (vertical_edge && tile.x == warp.x && near_y) return true;
    return false;
  }
  if (warp.presentation == "exterior_door") return tile.y == warp.y && near_x;
  return false;
}

}  // namespace

const MapWarp* warp_at(const MapData& map, TilePos tile) {
  for (const MapWarp& warp : map.warps) {
    if (warp_matches(map, warp, tile)) return &warp;
  }
  return nullptr;
}

}  // namespace loamridge
