// The hero's energy: the price of a tool use, spending (which never refuses and may go
// below zero), restoring up to the maximum, and eating from the bag.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "record/clock.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "platform/json.hpp"
#include "sim/action_result.hpp"

namespace loamridge::Energy {

inline constexpr double TOOL_BASE_ENERGY = 2.0;
inline constexpr double TOOL_ENERGY_FLOOR = 1.0;
inline constexpr double TOOL_ENERGY_PER_LEVEL = -0.1;
// The clock ends the day at the same floor, so both read one number.
inline constexpr double COLLAPSE_FLOOR = Clock::COLLAPSE_ENERGY_FLOOR;
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 4> TOOL_SKILL = {
    {{"hoe", "farming"}, {"can", "farming"}, {"axe", "foraging"}, {"pick", "mining"}}};

// The skill whose level prices a tool, "" for anything else.
std::string_view tool_skill(std::string_view tool);

double energy(const Json& record);
bool is_exhausted(const Json& record);
double tool_energy_cost(const Json& record, const ContentDb& content, std::string_view skill);
// The crossings as events: "exhausted", then {"collapse", reason "energy"}.
Json spend(Json& record, double amount);
void restore(Json& record, double amount);
ActionResult eat(GameState& game, std::string_view item_id, const Json& quality = Json(),
                 const Json& src_crop = Json());

}  // namespace loamridge::Energy
