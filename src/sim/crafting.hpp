// The five things the hero can build from materials.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json.hpp"
#include "sim/action_result.hpp"

namespace loamridge {
class ContentDb;
class GameState;
}  // namespace loamridge

namespace loamridge::Crafting {

struct Material {
  std::string_view id;
  std::int64_t qty;
};

struct Recipe {
  std::string_view id;
  std::vector<Material> cost;
};

// In the order the journal lists them.
const std::vector<Recipe>& RECIPES();

ActionResult craft(GameState& game, std::string_view item_id);
// {id, cost: [{id, qty}], learned} per recipe.
Json recipes(const Json& record, const ContentDb& content);

}  // namespace loamridge::Crafting
