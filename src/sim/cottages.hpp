// Two village services: Biscuit bakes a crop into a dog snack, Maple turns wood into fences.
#pragma once

#include <cstdint>

#include "platform/json.hpp"
#include "sim/action_result.hpp"

namespace loamridge {
class GameState;
}

namespace loamridge::Cottages {

inline constexpr std::int64_t FENCE_WOOD = 5;
inline constexpr std::int64_t FENCE_QUANTITY = 5;
inline constexpr const char* SNACK_ID = "biscuitsnack";

// `item` is the bag stack chosen: {id, quality?}.
ActionResult bake_snack(GameState& game, const Json& item);
ActionResult make_fences(GameState& game);

}  // namespace loamridge::Cottages
