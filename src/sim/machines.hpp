// The farm's two machines: the jam pot (a crop to jam over two nights) and the furnace
// (five ore and a coal to a bar over six game hours).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "record/clock.hpp"
#include "platform/json.hpp"
#include "sim/action_result.hpp"

namespace loamridge {
class GameState;
}

namespace loamridge::Machines {

inline constexpr std::int64_t ORE_IN = 5;
inline constexpr std::int64_t COAL_IN = 1;
inline constexpr std::int64_t FURNACE_TICKS = 36;
inline constexpr std::int64_t JAM_DAYS = 2;
inline constexpr std::int64_t NIGHT_WRAP_TICKS = 24;
inline constexpr std::array<std::string_view, 2> MACHINE_TYPES = {"jam_pot", "furnace"};
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 3> ORE_TO_BAR = {{
    {"ore_cu", "bar_cu"},
    {"ore_fe", "bar_fe"},
    {"ore_au", "bar_au"},
}};

// The bar an ore smelts into, or "" when it smelts into nothing.
std::string_view bar_for(std::string_view ore_id);

ActionResult place(GameState& game, std::int64_t x, std::int64_t y, std::string_view type);
ActionResult pick_up(GameState& game, std::string_view key);
ActionResult insert_jam(GameState& game, std::string_view key, std::string_view crop_id);
ActionResult insert_furnace(GameState& game, std::string_view key, std::string_view ore_id);
bool is_ready(const Json& machine);
ActionResult collect(GameState& game, std::string_view key);

// Per ten-minute clock tick: "machine_ready" events.
Json tick(Json& record, std::int64_t amount = 1);
// The night's credit; `bedtime` in clock minutes.
Json tick_overnight(Json& record, std::int64_t bedtime = Clock::DAY_END_MIN);

}  // namespace loamridge::Machines
