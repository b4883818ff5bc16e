/*
 * Lists the recipes as text rows and crafts the one activated. Both steps ask Crafting::recipes
 * for the list afresh, and the row number is the index into it, so they rely on the same order.
 * The outcome reaches the player through ctx.notice.
 */
#include "ui/journal/craft_tab.hpp"

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/crafting.hpp"

namespace loamridge {

namespace {

std::string item_name(const ContentDb& content, const std::string& id) {
  const Json& name = json::at(content.item(id), "name");
  return name.is_string() ? name.get<std::string>() : id;
}

}  // namespace

// A code with no sentence of its own is shown in brackets.
std::string craft_refusal_notice(std::string_view code, std::string_view product, std::string_view bag_full) {
  const std::string name(product);
  if (code == "no_recipe") return printf_text("There is no recipe for %s.", name.c_str());
  if (code == "not_learned") return printf_text("%s · recipe not learned yet; the skill milestone teaches it.", name.c_str());
  if (code == "missing_materials") return printf_text("%s · missing materials.", name.c_str());
  if (code == "inventory_full")
    return printf_text("%s · the BAG is full — nothing was spent. %s", name.c_str(), std::string(bag_full).c_str());
  return printf_text("%s could not be crafted (%s).", name.c_str(), std::string(code).c_str());
}

std::vector<JournalRow> CraftTab::rows(const JournalContext& ctx) const {
  std::vector<JournalRow> out;
  if (!ctx.game || !ctx.content) return out;
  // Locked recipes stay in the list; skipping one here would shift the rows against the indices
  // activate uses.
  for (const Json& recipe : Crafting::recipes(ctx.game->data, *ctx.content)) {
    std::string costs;
    for (const Json& material : json::get_arr(recipe, "cost")) {
      // A comma goes before each material but the first: Wood ×2, Stone ×1.
      if (!costs.empty()) costs += ", ";
      costs += printf_text("%s ×%lld", item_name(*ctx.content, json::get_str(material, "id")).c_str(),
                           static_cast<long long>(json::get_int(material, "qty")));
    }
    out.push_back({printf_text("%s · %s · %s", item_name(*ctx.content, json::get_str(recipe, "id")).c_str(),
                               json::get_bool(recipe, "learned") ? "learned" : "locked", costs.c_str())});
  }
  return out;
}

void CraftTab::activate(JournalContext& ctx, int row) {
  if (!ctx.game || !ctx.content) return;
  const Json recipes = Crafting::recipes(ctx.game->data, *ctx.content);
  // The list may be empty or shorter than the selection, so the row is checked before it is used
  // as an index.
  if (row < 0 || row >= static_cast<int>(recipes.size())) return;
  const std::string id = json::get_str(recipes[static_cast<std::size_t>(row)], "id");
  const std::string name = item_name(*ctx.content, id);
  const ActionResult result = Crafting::craft(*ctx.game, id);
  if (result.ok()) {
    ctx.notice = printf_text("%s crafted · it is in the BAG.", name.c_str());
    // Only a successful craft is saved here; a refusal just sets the notice.
    ctx.game->save_game("menu");
    return;
  }
  ctx.notice = craft_refusal_notice(result.error(), name, ctx.game->bag_full_message());
}

}  // namespace loamridge
