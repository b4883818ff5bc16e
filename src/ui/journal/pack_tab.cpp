/*
 * Turns the save's inventory and pending rewards into text rows, and turns a chosen row back into
 * an action. Both methods read the same record afresh and rely on one layout: header at row 0,
 * then the stacks, then the held rewards. A change to the order in one must be made in the other.
 */
#include "ui/journal/pack_tab.hpp"

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"

namespace loamridge {

namespace {

std::string item_name(const ContentDb& content, const std::string& id) {
  const Json& name = json::at(content.item(id), "name");
  return name.is_string() ? name.get<std::string>() : id;
}

long long qty_of(const Json& stack) { return static_cast<long long>(json::whole_or(json::at(stack, "qty"), 0)); }

}  // namespace

std::vector<JournalRow> PackTab::rows(const JournalContext& ctx) const {
  std::vector<JournalRow> out;
  if (!ctx.game || !ctx.content) return out;
  const Json& bag = json::get_arr(ctx.game->data, "inventory");
  out.push_back({printf_text("%d / %d backpack slots · %lldg", static_cast<int>(bag.size()), ctx.game->slot_cap(),
                             static_cast<long long>(json::whole_or(json::at(ctx.game->data, "gold"), 0)))});
  for (const Json& stack : bag) {
    const std::string id = json::get_str(stack, "id");
    const Json& quality = json::at(stack, "quality");
    const std::string suffix =
        quality.is_string() && !quality.get<std::string>().empty() ? " · " + quality.get<std::string>() : std::string();
    out.push_back({printf_text("%s ×%lld%s", item_name(*ctx.content, id).c_str(), qty_of(stack), suffix.c_str())});
  }
  for (const Json& reward : json::get_arr(ctx.game->data, "pending_rewards")) {
    out.push_back({printf_text("HELD REWARD · %s ×%lld", item_name(*ctx.content, json::get_str(reward, "id")).c_str(),
                               qty_of(reward))});
  }
  return out;
}

// Row 0 is the header and does nothing. With 3 stacks, rows 1 to 3 are bag[0] to bag[2], and row 4
// is the first held reward.
void PackTab::activate(JournalContext& ctx, int row) {
  if (!ctx.game || row <= 0) return;
  const Json& bag = json::get_arr(ctx.game->data, "inventory");
  const int stacks = static_cast<int>(bag.size());
  if (row <= stacks) {
    ctx.item = bag[static_cast<std::size_t>(row - 1)];
    return;
  }
  if (json::get_arr(ctx.game->data, "pending_rewards").empty()) return;
  // The claim covers all held rewards, whichever line was chosen, so the notice reports how many
  // were delivered. It may change the bag, hence the save.
  const auto delivered = static_cast<int>(ctx.game->claim_pending_rewards().size());
  ctx.notice = printf_text("%d held reward stack%s delivered.", delivered, delivered == 1 ? "" : "s");
  ctx.game->save_game("menu");
}

}  // namespace loamridge
