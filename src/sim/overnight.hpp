// The night: every nightly rule of the game in one fixed order, from bedtime to 06:00.
// The order is a contract with the shared generator, so this file is its only owner.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/json.hpp"

namespace loamridge {
class GameState;
}  // namespace loamridge

namespace loamridge::Overnight {

inline constexpr double GOLD_LOSS_FRACTION = 0.1;
inline constexpr std::int64_t GOLD_LOSS_CAP = 200;
inline constexpr std::size_t FAINT_STACKS_LOST = 2;
inline constexpr double COLLAPSE_ENERGY_FRACTION = 0.5;
inline constexpr double EXHAUSTED_ENERGY_FRACTION = 0.75;
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 3> COLLAPSE_NOTES = {
    {{"2am", "note_collapse_2am"}, {"energy", "note_collapse_energy"}, {"faint", "note_faint_mine"}}};
inline constexpr std::array<std::string_view, 5> PROTECTED_ITEMS = {"tool_hoe", "tool_can", "tool_axe", "tool_pick", "bamboo_rod"};

// The note letter of a collapse reason; any other reason gets the 2am note.
std::string_view collapse_note(std::string_view reason);
// 2f - 1 to the nearest hundredth, halves away from zero.
double luck_from_draw(double f);

// `collapse` is "" (went to bed), "2am", "energy" or "faint". Never fails. Returns the morning:
// {season, day, year, weather, forecast, payout, gold_lost, items_lost, events}.
Json sleep(GameState& game, std::string_view collapse = "");

}  // namespace loamridge::Overnight
