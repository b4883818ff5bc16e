// BUNDLES: the shelter's wings, their bundles and, after the finale, the next renovation; a
// bundle card donates what fits from the purse or the bag.
#include <algorithm>

#include "platform/host.hpp"
#include "platform/system.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/bundles.hpp"
#include "sim/residents.hpp"
#include "ui/journal/depth_cards.hpp"
#include "ui/journal/journal.hpp"
#include "ui/text.hpp"

namespace loamridge {

namespace {

constexpr const char* GOLD_NOTE = "assets/art/item.note_gold.png";

long long purse(const Json& record) { return static_cast<long long>(json::whole_or(json::at(record, "gold"), 0)); }

// Asked through the journal's icon cache when there is one, so rows rebuilt every frame look
// each picture up once.
bool art_exists(const JournalContext& ctx, const std::string& path) {
  // Both journal and tree must be present for the cached route; otherwise the store is asked
  // directly, and with no host the answer is false, which leads bundle_icon to the gold note.
  if (ctx.journal != nullptr && ctx.journal->tree() != nullptr) return ctx.journal->icon_texture(path) != nullptr;
  return ctx.host != nullptr && ctx.host->assets().exists(path);
}

// Expects the authored bundle from the content and looks at its first need alone. A bundle with no
// needs, with a first need that has no id string, or with an item that has no art gets the gold
// note.
std::string bundle_icon(const JournalContext& ctx, const Json& bundle) {
  const Json& needs = json::get_arr(bundle, "needs");
  if (!needs.empty() && json::at(needs[0], "id").is_string()) {
    const std::string path = "assets/art/item." + needs[0]["id"].get<std::string>() + ".png";
    if (art_exists(ctx, path)) return path;
  }
  return GOLD_NOTE;
}

// Maps a refusal code to player text; a code not listed is printed in brackets, so the reason
// still shows. donate_available uses this for gold alone and passes over refused bag stacks
// without a message of their own.
std::string donate_error_notice(const std::string& code, const std::string& name) {
  if (code == "no_bundle") return "That bundle is no longer on the board.";
  if (code == "wing_locked") return "That wing is still locked.";
  if (code == "already_complete") return printf_text("%s is already complete.", name.c_str());
  if (code == "no_gold") return printf_text("Not enough gold for %s.", name.c_str());
  if (code == "no_item") return "That item is no longer in the BAG.";
  if (code == "wrong_offer") return printf_text("Nothing in the BAG fits %s yet.", name.c_str());
  return printf_text("%s did not accept that (%s).", name.c_str(), code.c_str());
}

// Builds the notice in two passes. The first describes the first donate event, and the second
// searches the whole list for bundle_complete, so the order of the two events does not matter.
// Without a donate event the default sentence stands.
std::string donate_success_notice(const ContentDb& content, const Json& events, const std::string& name) {
  std::string notice = "Donation recorded.";
  for (const Json& event : events) {
    if (json::get_str(event, "type") != "donate") continue;
    if (json::has(event, "gold")) {
      notice = printf_text("Donated %lldg to %s · %lldg still needed.",
                           static_cast<long long>(json::whole_or(event["gold"], 0)), name.c_str(),
                           static_cast<long long>(json::whole_or(json::at(event, "remaining"), 0)));
    } else {
      notice = printf_text("Donated %s ×%lld to %s.", item_name(content, json::as_text(json::at(event, "item"))).c_str(),
                           static_cast<long long>(json::whole_or(json::at(event, "qty"), 1)), name.c_str());
    }
    break;
  }
  for (const Json& event : events) {
    if (json::get_str(event, "type") == "bundle_complete") return notice + " " + printf_text("%s complete!", name.c_str());
  }
  return notice;
}

// Gold or each bag stack at each open need in turn; a refused stack falls through to the next need.
void donate_available(JournalContext& ctx, const std::string& bundle_id) {
  GameState& game = *ctx.game;
  const ContentDb& content = *ctx.content;
  const Json found = Bundles::find_bundle(content, bundle_id);
  if (found.empty()) {
    ctx.notice = "That bundle is no longer on the board.";
    return;
  }
  // Both references point into found, which has to stay alive and unchanged until the function
  // ends.
  const Json& wing = found["wing"];
  const Json& bundle = found["bundle"];
  const std::string wing_id = json::as_text(json::at(wing, "id"));
  if (!Bundles::wing_unlocked(game.data, content, wing_id)) {
    ctx.notice = printf_text("The %s wing is still locked.", json::get_str(wing, "name", wing_id).c_str());
    return;
  }
  const std::string name = json::get_str(bundle, "name", bundle_id);
  // Runs on success alone, so a refusal changes the notice and leaves ctx.events as it was.
  const auto succeed = [&](const ActionResult& result) {
    ctx.notice = donate_success_notice(content, result.events(), name);
    ctx.events = result.events();
  };
  bool any_open = false;
  std::size_t index = 0;
  for (const Json& need : json::get_arr(bundle, "needs")) {
    // The index advances for completed needs too, because need_progress is asked by position in
    // the list; counting after the skip below would read another need's progress.
    const Json progress = Bundles::need_progress(game.data, bundle_id, index++);
    if (Bundles::need_complete(need, progress)) continue;
    any_open = true;
    // Each path through the gold branch returns, so one activation makes at most one gold
    // donation, and needs listed after an open gold need are not looked at.
    if (json::has(need, "gold")) {
      // Only the missing part is offered, and no more than the purse holds: a need of 500 with 200
      // paid and a purse of 120 gives remaining 300 and offered 120.
      const long long remaining = json::whole_or(need["gold"], 0) - json::whole_or(progress, 0);
      const long long offered = std::min(remaining, purse(game.data));
      if (offered <= 0) {
        ctx.notice = printf_text("%s still needs %lldg and your purse is empty.", name.c_str(), remaining);
        return;
      }
      const ActionResult result = Bundles::donate(game, bundle_id, Json{{"gold", offered}});
      if (result.ok()) succeed(result);
      else ctx.notice = donate_error_notice(result.error(), name);
      return;
    }
    // Iterates over a copy, because donate is handed the game that owns the inventory and a change
    // there could invalidate the loop.
    const Json bag = json::get_arr(game.data, "inventory");
    for (const Json& stack : bag) {
      Json offer = {{"id", json::at(stack, "id")}, {"qty", json::whole_or(json::at(stack, "qty"), 1)}};
      if (json::at(stack, "quality").is_string()) offer["quality"] = stack["quality"];
      // The call names the bundle and the stack but no need, so matching the two is left to
      // Bundles::donate.
      const ActionResult result = Bundles::donate(game, bundle_id, offer);
      if (result.ok()) {
        succeed(result);
        return;
      }
    }
  }
  // Reached only when no gold need was open and no stack was accepted. any_open separates a bag
  // with nothing suitable from a bundle with nothing left to fill.
  ctx.notice = any_open ? printf_text("Nothing in the BAG fits %s yet.", name.c_str())
                        : printf_text("%s is already complete.", name.c_str());
}

}  // namespace

std::vector<DepthCardRow> bundle_rows(const JournalContext& ctx) {
  std::vector<DepthCardRow> out;
  if (!ctx.game || !ctx.content) return out;
  const Json& record = ctx.game->data;
  const auto card = [](std::string title, std::string status, std::string progress_text, double progress,
                       std::string icon, DepthCardRow::Action action, std::string key) {
    // Icon path and key skip the text normalizing, since the path is used to find art and the key
    // has to match the content's id when the card is activated.
    return DepthCardRow{normalize_voice_text(title), normalize_voice_text(status), normalize_voice_text(progress_text),
                        progress, std::move(icon), action, std::move(key)};
  };
  // The board keeps the content's order, so each bundle's authored row sits at the same place.
  const Json& authored_wings = json::get_arr(ctx.content->section("bundles"), "wings");
  std::size_t wing_index = 0;
  for (const Json& wing : Bundles::board_state(record, *ctx.content)) {
    // An index past the authored list yields an empty array, and further down an empty object, so
    // the card is still built and only its icon falls back to the gold note.
    const Json& authored_bundles =
        wing_index < authored_wings.size() ? json::get_arr(authored_wings[wing_index], "bundles") : json::empty_array();
    ++wing_index;
    std::size_t bundle_index = 0;
    const std::string wing_name = upper_text(json::as_text(json::at(wing, "name")));
    const Json& bundles = json::get_arr(wing, "bundles");
    const auto done = std::count_if(bundles.begin(), bundles.end(), [](const Json& b) { return json::get_bool(b, "complete"); });
    // Complete is tested before unlocked, so a finished wing reads RESTORED whatever its unlocked
    // flag says.
    const std::string status = json::get_bool(wing, "complete")   ? "RESTORED"
                               : json::get_bool(wing, "unlocked") ? "OPEN"
                                                                  : "LOCKED";
    // The divisor is at least 1, so a wing with no bundles gets a progress of 0 instead of a
    // division by zero; 2 of 5 gives 0.4.
    out.push_back(card(wing_name, status, printf_text("%d / %d BUNDLES", static_cast<int>(done), static_cast<int>(bundles.size())),
                       static_cast<double>(done) / std::max<double>(1, static_cast<double>(bundles.size())),
                       "assets/art/prop.shelter_plaque.png", DepthCardRow::Action::wing, json::as_text(json::at(wing, "id"))));
    for (const Json& bundle : bundles) {
      const std::string id = json::as_text(json::at(bundle, "id"));
      const Json& needs = json::get_arr(bundle, "needs");
      const auto met = std::count_if(needs.begin(), needs.end(), [](const Json& n) { return json::get_bool(n, "complete"); });
      const Json& authored =
          bundle_index < authored_bundles.size() ? authored_bundles[bundle_index] : json::empty_object();
      ++bundle_index;
      out.push_back(card("BUNDLE · " + upper_text(json::as_text(json::at(bundle, "name"))), wing_name,
                         json::get_bool(bundle, "complete")
                             ? std::string("COMPLETE")
                             : printf_text("%d / %d NEEDS", static_cast<int>(met), static_cast<int>(needs.size())),
                         static_cast<double>(met) / std::max<double>(1, static_cast<double>(needs.size())),
                         bundle_icon(ctx, authored), DepthCardRow::Action::bundle, id));
    }
  }
  const Json renovation = Renovations::next_renovation(record, *ctx.content);
  if (!renovation.empty()) {
    const long long cost = static_cast<long long>(json::whole_or(json::at(renovation, "cost"), 0));
    const long long gold = purse(record);
    // The text caps gold at the cost, so 1500 gold toward 1000 reads 1000 / 1000G. The key stays
    // empty because Renovations::buy takes only the game.
    out.push_back(card("FUND · " + upper_text(json::as_text(json::at(renovation, "name"))),
                       upper_text(json::as_text(json::at(renovation, "desc"))),
                       printf_text("%lld / %lldG", std::min(gold, cost), cost),
                       static_cast<double>(gold) / static_cast<double>(std::max(1LL, cost)), GOLD_NOTE,
                       DepthCardRow::Action::renovation, ""));
  }
  return out;
}

// The return value tells DepthCardTab::activate whether to save: true for bundles and renovations
// even when refused, false for other cards, such as wings. activate has already checked game and
// content, which are dereferenced here without a test.
bool BundlesTab::act(JournalContext& ctx, const DepthCardRow& card) {
  if (card.action == DepthCardRow::Action::bundle) {
    donate_available(ctx, card.key);
    return true;
  }
  if (card.action != DepthCardRow::Action::renovation) return false;
  const ActionResult result = Renovations::buy(*ctx.game);
  if (!result.ok()) {
    ctx.notice = result.error() == "no_gold" ? "Not enough gold yet; the shelter can wait." : "No renovation is available.";
    return true;
  }
  const Json& events = result.events();
  const std::string name = events.empty() ? std::string() : json::as_text(json::at(events[0], "name"));
  ctx.notice = printf_text("%s funded · work starts tonight.", capitalize_words(name).c_str());
  ctx.events = events;
  return true;
}

}  // namespace loamridge
