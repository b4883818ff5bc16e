// REQUESTS: the open asks of the shelter board, what the bag holds toward each, and delivery.
#include <algorithm>
#include <set>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/requests.hpp"
#include "ui/journal/depth_cards.hpp"
#include "ui/text.hpp"

namespace loamridge {

// Measures the bag against one ask. A plain ask adds up the quantities of the matching stacks; a
// "distinct" ask counts different ids instead. Two matching stacks of one id and one stack of
// another give a distinct count of 2, however large the stacks are.
RequestHeld request_held(const Json& record, const ContentDb& content, const Json& ask) {
  RequestHeld held;
  std::set<std::string> ids;
  for (const Json& stack : json::get_arr(record, "inventory")) {
    if (!Requests::stack_meets_ask(stack, content, ask)) continue;
    ids.insert(json::as_text(json::at(stack, "id")));
    // A negative quantity counts as zero, so a bad stack cannot lower the total of the others.
    held.count += std::max<std::int64_t>(0, json::whole_or(json::at(stack, "qty"), 0));
  }
  if (json::has(ask, "distinct")) {
    held.count = static_cast<std::int64_t>(ids.size());
    held.needed = json::whole_or(ask["distinct"], 1);
  } else {
    held.needed = json::whole_or(json::at(ask, "qty"), 1);
  }
  // At least 1, because request_rows divides by it for the progress bar.
  held.needed = std::max<std::int64_t>(1, held.needed);
  return held;
}

// The most specific field wins: a named item first, then a count of different things in a
// category, then quality and category with a quantity. An ask with only a category "fish" and qty
// 3 reads "any fish x3".
std::string request_ask_text(const ContentDb& content, const Json& ask) {
  const long long qty = static_cast<long long>(json::whole_or(json::at(ask, "qty"), 1));
  if (json::has(ask, "item")) return printf_text("%s x%lld", item_name(content, json::as_text(ask["item"])).c_str(), qty);
  const std::string category = json::has(ask, "category") ? json::as_text(ask["category"]) : "items";
  if (json::has(ask, "distinct"))
    return printf_text("%lld different %s", static_cast<long long>(json::whole_or(ask["distinct"], 0)), category.c_str());
  const std::string quality = json::has(ask, "quality") ? json::as_text(ask["quality"]) : "any";
  return printf_text("%s %s x%lld", quality.c_str(), category.c_str(), qty);
}

// Builds one card per open request, or a single placeholder card without an action when there are
// none. Without a game or content the list stays empty, placeholder included.
std::vector<DepthCardRow> request_rows(const JournalContext& ctx) {
  std::vector<DepthCardRow> out;
  if (!ctx.game || !ctx.content) return out;
  Json& record = ctx.game->data;
  const ContentDb& content = *ctx.content;
  const char* control = ctx.touch_mode ? "TAP" : "ENTER";
  for (const Json& request : Requests::open_requests(record, content)) {
    const std::string id = json::as_text(json::at(request, "id"));
    const std::string npc = json::as_text(json::at(request, "npc"));
    const Json& ask = json::get_obj(request, "ask");
    const RequestHeld held = request_held(record, content, ask);
    DepthCardRow card;
    card.title = normalize_voice_text(upper_text(villager_name(content, npc)) + " · " + upper_text(request_ask_text(content, ask)));
    // The rules decide whether a request is ready, not the count from request_held, so this line
    // agrees with the check they offer for delivery.
    card.status = normalize_voice_text(
        Requests::can_fulfil(record, content, id)
            ? std::string("READY TO DELIVER")
            : printf_text("%lld DAYS LEFT · %lldG REWARD",
                          static_cast<long long>(json::whole_or(json::at(request, "days_remaining"), 0)),
                          static_cast<long long>(json::whole_or(json::at(request, "gold"), 0))));
    // The shown count stops at the need: 8 held toward 5 reads "5 / 5".
    card.progress_text = normalize_voice_text(printf_text("%lld / %lld READY · %s TO DELIVER",
                                                          static_cast<long long>(std::min(held.count, held.needed)),
                                                          static_cast<long long>(held.needed), control));
    card.progress = static_cast<double>(held.count) / static_cast<double>(held.needed);
    card.icon_path = "assets/art/char." + npc + ".S.0.png";
    card.action = DepthCardRow::Action::request;
    // The raw request id, which act hands back to the rules; the texts above are for display only.
    card.key = id;
    out.push_back(std::move(card));
  }
  if (out.empty()) {
    out.push_back({normalize_voice_text("NO REQUESTS POSTED"), normalize_voice_text("MONDAY POSTS · SUNDAY EXPIRY"),
                   normalize_voice_text("THE BOARD IS QUIET"), 0.0, "assets/art/item.note_gold.png",
                   DepthCardRow::Action::none, ""});
  }
  return out;
}

// False means the card is not a request and nothing was done. A refused delivery still returns
// true, since the notice has answered it; events are passed on only after a success.
bool RequestsTab::act(JournalContext& ctx, const DepthCardRow& card) {
  if (card.action != DepthCardRow::Action::request) return false;
  const ActionResult result = Requests::fulfil(*ctx.game, card.key);
  if (!result.ok()) {
    ctx.notice = "The BAG does not hold that whole request yet.";
    return true;
  }
  ctx.notice = "Request delivered; gold and friendship earned.";
  ctx.events = result.events();
  return true;
}

}  // namespace loamridge
