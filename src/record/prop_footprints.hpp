// The clearable props' kinds, footprints and blocking tiles. They live with the map record
// because its collision reads them as well as the clearing rules.
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace loamridge {
struct MapDecor;
}

namespace loamridge::Surface {

inline constexpr std::array<std::string_view, 9> TREE_PROPS = {"tree1", "tree2", "tree3", "hero_oak", "oak",
                                                                "maple", "pine",  "birch", "blossom"};
inline constexpr std::array<std::string_view, 4> ROCK_PROPS = {"rock1", "rock2", "shore_rock", "boulder"};
struct PropSize {
  std::string_view prop;
  int w = 1;
  int h = 1;
};
// Footprints from the row's top-left tile; every prop not listed is 1 x 1.
inline constexpr std::array<PropSize, 10> PROP_SIZES = {{{"tree1", 3, 4},
                                                         {"tree2", 3, 4},
                                                         {"tree3", 3, 4},
                                                         {"hero_oak", 3, 4},
                                                         {"oak", 3, 4},
                                                         {"maple", 3, 4},
                                                         {"birch", 3, 4},
                                                         {"blossom", 3, 4},
                                                         {"pine", 2, 2},
                                                         {"boulder", 2, 2}}};
enum class PropClass { none, tree, stump, rock };

PropClass prop_class(std::string_view prop);
bool is_clearable(std::string_view prop);
// Width and height in tiles from the row's top-left tile.
std::pair<int, int> prop_size(std::string_view prop);
bool decor_covers(const MapDecor& row, int x, int y);
bool decor_solid_at(const MapDecor& row, int x, int y);
}  // namespace loamridge::Surface
