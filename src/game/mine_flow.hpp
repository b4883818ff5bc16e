// The controller's mine and machine side that needs no node tree: the hub's quarry slots,
// the lines hazard events and opportunities turn into, the elevator's rows, and what goes
// into a farm machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.hpp"
#include "record/game_state.hpp"
#include "record/map_data.hpp"
#include "sim/mine.hpp"

namespace loamridge {

// The line for a hazard's help by its band; iron's for any band it does not know.
std::string mine_opportunity_status(std::string_view band);

namespace MineFlow {

inline constexpr double FLOOR_WARP_COOLDOWN = 0.5;

// The hub's candidate quarry rock tiles, row by row: off the border, not solid, no warp on
// it, x + y odd and no anchor within one tile. The order is part of the day's layout.
std::vector<TilePos> quarry_slots(const MapData& map, std::string_view map_id, const Json* record);

// What one hazard event asks of the controller; xp_applied is presented by the caller.
struct HazardReaction {
  std::string status;  // "" leaves the line as it is
  std::string sound;
  bool faint = false;
};
HazardReaction hazard_reaction(const Json& event);

// "Mine Entrance" first on a floor, then every reachable floor but the one the hero is on.
Json elevator_rows(const std::vector<std::int64_t>& floors, bool on_floor, std::optional<std::int64_t> current);

// "Jam Pot", "Furnace".
std::string machine_name(std::string_view type);
// "%s is still working · %d %s left."
std::string machine_working_line(const Json& machine);

// The held crop when the bag has one, else the first crop in the bag, else "".
std::string held_crop_or_first(const GameState& game, const Json& held);
// The held smeltable ore when the bag has five, else the first ore of the table with five, else "".
std::string held_ore_or_first(const GameState& game, const Json& held);
// Whether the held item alone loads an idle machine of this type: a crop for the jam pot;
// five of a smeltable ore and a coal for the furnace.
bool held_item_loads(const GameState& game, std::string_view type, const Json& held);

}  // namespace MineFlow
}  // namespace loamridge
