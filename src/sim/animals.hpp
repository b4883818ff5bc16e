// The coop's hens: adopting, feeding, petting, the night's laying and the nest.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/json.hpp"
#include "sim/action_result.hpp"

namespace loamridge {
class GameState;
}

namespace loamridge::Animals {

inline constexpr std::int64_t HEN_CAP = 4;
inline constexpr std::int64_t HEN_PRICE = 800;
inline constexpr std::int64_t AFFECTION_CAP = 10;
inline constexpr std::array<std::string_view, 8> NAME_POOL = {
    "peaches", "gravel", "mrs clucks", "sergeant", "dot", "biscuit jr", "thursday", "gwen"};

ActionResult adopt_hen(GameState& game);
ActionResult fill_trough(GameState& game);
ActionResult pet_hen(Json& record, std::string_view hen_id);
ActionResult collect_eggs(GameState& game);
// Lays the night's eggs with the shared generator; answers how many were laid.
std::int64_t overnight_hens(GameState& game);

}  // namespace loamridge::Animals
