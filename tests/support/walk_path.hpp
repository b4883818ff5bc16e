// Four-way paths over a map's open tiles, for tests that walk the hero like a player would.
#pragma once

#include <deque>
#include <vector>

#include "platform/geometry.hpp"
#include "world/tile_queries.hpp"

namespace loamridge::testing {

// The steps from one tile to another over open tiles, the start left out; empty when none.
inline std::vector<TilePos> open_path(const WorldMap& world, TilePos from, TilePos to) {
  const auto [pw, ph] = world.map_size_pixels();
  const int w = pw / TILE_SIZE;
  const int h = ph / TILE_SIZE;
  const auto cell = [w](TilePos t) { return static_cast<std::size_t>(t.y * w + t.x); };
  std::vector<int> came(static_cast<std::size_t>(w * h), -1);
  std::deque<TilePos> queue{from};
  came[cell(from)] = from.y * w + from.x;
  while (!queue.empty()) {
    const TilePos t = queue.front();
    queue.pop_front();
    if (t == to) break;
    for (const TilePos d : {TilePos{1, 0}, TilePos{-1, 0}, TilePos{0, 1}, TilePos{0, -1}}) {
      const TilePos n{t.x + d.x, t.y + d.y};
      if (n.x < 0 || n.y < 0 || n.x >= w || n.y >= h || world.is_solid_tile(n)) continue;
      int& c = came[cell(n)];
      if (c >= 0) continue;
      c = t.y * w + t.x;
      queue.push_back(n);
    }
  }
  std::vector<TilePos> path;
  if (came[cell(to)] < 0) return path;
  for (TilePos t = to; !(t == from);) {
    path.insert(path.begin(), t);
    const int c = came[cell(t)];
    t = {c % w, c / w};
  }
  return path;
}

// Where the hero's feet stand in the middle of a tile.
inline PixelPos tile_stand_point(TilePos t) { return {(t.x + 0.5) * TILE_SIZE, (t.y + 0.82) * TILE_SIZE}; }

}  // namespace loamridge::testing
