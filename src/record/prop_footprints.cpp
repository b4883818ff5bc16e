/*
 * Sorts decor props by name into kinds and tells which tiles a row covers and which of them it
 * blocks; the blocked part can be smaller than the footprint.
 */
#include "record/prop_footprints.hpp"

#include <algorithm>

#include "record/map_data.hpp"

namespace loamridge::Surface {

namespace {

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view prop) {
  return std::find(list.begin(), list.end(), prop) != list.end();
}

}  // namespace

PropClass prop_class(std::string_view prop) {
  if (listed(TREE_PROPS, prop)) return PropClass::tree;
  if (prop == "stump") return PropClass::stump;
  if (listed(ROCK_PROPS, prop)) return PropClass::rock;
  return PropClass::none;
}

bool is_clearable(std::string_view prop) { return prop_class(prop) != PropClass::none; }

std::pair<int, int> prop_size(std::string_view prop) {
  for (const PropSize& size : PROP_SIZES) {
    if (size.prop == prop) return {size.w, size.h};
  }
  return {1, 1};
}

bool decor_covers(const MapDecor& row, int x, int y) {
  const auto [w, h] = prop_size(row.prop);
  return x >= row.x && x < row.x + w && y >= row.y && y < row.y + h;
}

bool decor_solid_at(const MapDecor& row, int x, int y) {
  const std::string_view prop = row.prop;
  // Tested before the tree class, which holds pine too but blocks another tile: a pine at (10, 5)
  // blocks (10, 6).
  if (prop == "pine") return x == row.x && y == row.y + 1;
  // A tree at (10, 5) covers x 10 to 12 and y 5 to 8 but blocks only (11, 8), the middle of its
  // bottom row.
  if (prop_class(prop) == PropClass::tree) return x == row.x + 1 && y == row.y + 3;
  if (prop == "boulder") return x >= row.x && x < row.x + 2 && y >= row.y && y < row.y + 2;
  if (prop == "rock1" || prop == "rock2" || prop == "shore_rock" || prop == "stump") return x == row.x && y == row.y;
  return false;
}

}  // namespace loamridge::Surface
