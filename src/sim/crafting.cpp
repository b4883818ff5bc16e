/*
 * Holds the recipe table and turns materials from the bag into one finished item. Crafting checks
 * that the recipe exists, is learned and has its materials, then swaps materials for product and
 * restores a copy of the bag if the product finds no room. The listing reads the same table and
 * the same unlock test, so a recipe shown as learned is one that craft will not refuse as
 * unlearned.
 */
#include "sim/crafting.hpp"

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/action_result.hpp"
#include "sim/economy.hpp"
#include "sim/skills.hpp"

namespace loamridge::Crafting {

const std::vector<Recipe>& RECIPES() {
  // Built on the first call and kept until the program ends, so the pointer that craft takes into
  // it stays valid.
  static const std::vector<Recipe> recipes = {
      {"scarecrow", {{"wood", 20}}},
      {"sprinkler", {{"stone", 10}, {"bar_cu", 1}}},
      {"quality_sprinkler", {{"stone", 10}, {"bar_fe", 1}}},
      {"jam_pot", {{"wood", 20}, {"stone", 10}}},
      {"furnace", {{"stone", 20}, {"ore_cu", 5}}},
  };
  return recipes;
}

ActionResult craft(GameState& game, std::string_view item_id) {
  const Recipe* recipe = nullptr;
  for (const auto& candidate : RECIPES()) {
    if (candidate.id == item_id) recipe = &candidate;
  }
  if (recipe == nullptr) return ActionResult::fail("no_recipe");
  if (!Skills::unlock_active(game.data, game.content, item_id)) return ActionResult::fail("not_learned");
  // All materials are checked before any is removed. Each is checked on its own, which is enough
  // while no recipe names the same material twice.
  for (const auto& material : recipe->cost) {
    if (!game.has_item(material.id, material.qty, std::nullopt, std::nullopt)) {
      return ActionResult::fail("missing_materials");
    }
  }
  const Json product = {{"id", std::string(item_id)}, {"qty", 1}};
  if (Economy::stack_would_overflow(game, product)) return ActionResult::fail("bad_quantity");

  // Room is tried with the materials already gone (a used-up stack frees its slot); on a
  // refusal the bag goes back exactly as it was, qualities and order included.
  const Json inventory_before = json::get_arr(game.data, "inventory");
  for (const auto& material : recipe->cost) {
    game.remove_item(material.id, material.qty, std::nullopt, std::nullopt);
  }
  if (!game.add_item(product)) {
    game.data["inventory"] = inventory_before;
    return ActionResult::fail("inventory_full");
  }
  return ActionResult::success(Json::array({{{"type", "craft"}, {"item", std::string(item_id)}}}));
}

Json recipes(const Json& record, const ContentDb& content) {
  Json list = Json::array();
  for (const auto& recipe : RECIPES()) {
    Json cost = Json::array();
    for (const auto& material : recipe.cost) cost.push_back({{"id", std::string(material.id)}, {"qty", material.qty}});
    list.push_back({{"id", std::string(recipe.id)},
                    {"cost", std::move(cost)},
                    {"learned", Skills::unlock_active(record, content, recipe.id)}});
  }
  return list;
}

}  // namespace loamridge::Crafting
