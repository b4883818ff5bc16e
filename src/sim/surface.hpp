// Trees, stumps and rocks on the maps: felling and breaking them for wood, stone and
// experience, their footprints and the tiles they block. Hits count for the day only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "record/game_state.hpp"
#include "sim/action_result.hpp"
#include "record/map_data.hpp"
#include "record/prop_footprints.hpp"

namespace loamridge::Surface {

inline constexpr std::array<int, 4> TREE_HITS = {4, 3, 2, 1};
inline constexpr std::array<int, 4> STUMP_HITS = {2, 2, 1, 1};
inline constexpr std::array<int, 4> ROCK_HITS = {2, 1, 1, 1};
inline constexpr std::int64_t TREE_WOOD = 3;
inline constexpr std::int64_t STUMP_WOOD = 1;
inline constexpr std::int64_t ROCK_STONE = 2;
inline constexpr std::int64_t TREE_FELL_XP = 8;
inline constexpr std::int64_t ROCK_BREAK_XP = 5;

// "<map id>:<row index>", the key of the day's damage and gone records.
std::string decor_key(std::string_view map_id, std::size_t index);

// The clearable row at a tile: one standing on it first, else the first covering it; -1.
int decor_index_at(const MapData& map, int x, int y);

// selected_tool "" skips the tool check. Success carries broken, tool and then either
// hits_left, or item, qty, queued (the bag was full and the yield waits) and levelups.
ActionResult hit(GameState& game, const MapData& map, std::string_view map_id, int x, int y,
                 std::string_view selected_tool = "");

}  // namespace loamridge::Surface
