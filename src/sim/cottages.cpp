/*
 * Trades one good in the bag for another: one crop for a snack, or wood for fences. Both actions
 * run every refusal check before they touch the bag, so a failure leaves the game as it was. Only
 * then is the input removed and the output granted, and the result carries a queued flag that is
 * set when the grant call returns false.
 */
#include "sim/cottages.hpp"

#include <string>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/action_result.hpp"
#include "sim/economy.hpp"

namespace loamridge::Cottages {

ActionResult bake_snack(GameState& game, const Json& item) {
  const std::string id = json::get_str(item, "id");
  if (id.empty() || Economy::category_of(game.content, id) != "crop") return ActionResult::fail("no_crop");
  const Json snack = {{"id", SNACK_ID}, {"qty", 1}};
  if (!game.has_item(id, 1, Economy::item_filter(json::at(item, "quality")), std::nullopt)) return ActionResult::fail("no_crop");
  // Asked while the crop is still in the bag; a refusal after the removal would cost the player
  // the crop.
  if (Economy::stack_would_overflow(game, snack)) return ActionResult::fail("bad_quantity");
  // Uses the same filter as the has_item check, so what is taken meets the condition that was
  // tested.
  game.remove_item(id, 1, Economy::item_filter(json::at(item, "quality")), std::nullopt);
  const bool queued = !game.grant_item_or_queue(snack);
  return ActionResult::success(
             Json::array({{{"type", "cottage_bake"}, {"input", id}, {"output", SNACK_ID}, {"qty", 1}}}))
      .set("queued", queued);
}

ActionResult make_fences(GameState& game) {
  const Json fences = {{"id", "fence"}, {"qty", FENCE_QUANTITY}};
  if (!game.has_item("wood", FENCE_WOOD, std::nullopt, std::nullopt)) return ActionResult::fail("no_wood");
  if (Economy::stack_would_overflow(game, fences)) return ActionResult::fail("bad_quantity");
  game.remove_item("wood", FENCE_WOOD, std::nullopt, std::nullopt);
  const bool queued = !game.grant_item_or_queue(fences);
  return ActionResult::success(Json::array({{{"type", "cottage_craft"},
                                               {"input", "wood"},
                                               {"spent", FENCE_WOOD},
                                               {"output", "fence"},
                                               {"qty", FENCE_QUANTITY}}}))
      .set("queued", queued);
}

}  // namespace loamridge::Cottages
