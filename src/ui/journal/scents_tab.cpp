/*
 * Gathers the scent cases from the record and the content into one state, then paints it as a page
 * with a card on top and the solved titles below. The state is built anew for each draw, so there
 * is no cache to refresh when a case is solved. The tab's single row is only a place for the
 * selection, and draw_page takes nothing from it.
 */
#include "ui/journal/scents_tab.hpp"

#include <algorithm>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/scents.hpp"
#include "ui/journal/depth_cards.hpp"
#include "ui/journal/journal.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"

namespace loamridge {

ScentJournalState scent_journal_state(const GameState& game, const ContentDb& content) {
  ScentJournalState state;
  state.active = Scents::active_case(game.data, content);
  // Anything but an object becomes an empty object, so empty() is the one test for "no active
  // case" here and in draw_page.
  if (!state.active.is_object()) state.active = Json::object();
  if (!state.active.empty()) {
    const std::string requester = json::as_text(json::at(state.active, "requester"));
    state.requester = lower_text(villager_name(content, requester));
  }
  const Json& solved = json::get_arr(json::get_obj(game.data, "scents"), "resolved");
  // Entries of the resolved list that are not strings are passed over instead of throwing on the
  // conversion.
  const auto is_solved = [&](const std::string& id) {
    return std::any_of(solved.begin(), solved.end(), [&](const Json& s) { return s.is_string() && s.get<std::string>() == id; });
  };
  const Json& cases = json::get_arr(content.section("scents"), "cases");
  state.total = static_cast<std::int64_t>(cases.size());
  // Walking the content rather than the record gives content order, lists a case once even if its
  // id was recorded twice, and drops recorded ids the content does not have.
  for (const Json& c : cases) {
    if (is_solved(json::as_text(json::at(c, "id")))) state.resolved.push_back(c);
  }
  return state;
}

std::vector<JournalRow> ScentsTab::rows(const JournalContext& ctx) const {
  if (!ctx.game || !ctx.content) return {};
  return {{"scents", false, false}};
}

void ScentsTab::draw_page(Canvas& canvas, const JournalContext& ctx) const {
  if (!ctx.game || !ctx.content || !ctx.journal) return;
  const Journal& j = *ctx.journal;
  const double width = j.view_size().x;
  const ScentJournalState state = scent_journal_state(*ctx.game, *ctx.content);
  // The card leaves 29 pixels on both sides but is never narrower than 250 before rounding: a view
  // 400 wide gives 342, one 300 wide gives 250 instead of 242.
  const Rect2 card = Paint::pixel_rect({29, 101, std::max(250.0, width - 58), 116});
  const double text_x = card.x + 8, text_w = card.w - 16;
  const Color faint = Palette::INK.with_alpha(0.72f);
  if (!state.active.empty()) {
    canvas.draw_rect(card, Palette::GOLD.with_alpha(0.16f));
    canvas.draw_rect_outline(card, Palette::GOLD, 2.0);
    Paint::text(canvas, {text_x, card.y + 17}, "active trail", {10, Palette::GOLD});
    const std::string title = json::get_str(state.active, "title", "follow the trail");
    Paint::text(canvas, {text_x, card.y + 36}, j.ellipsize(lower_text(title), text_w, 15), {15, Palette::INK});
    Paint::text(canvas, {text_x, card.y + 52}, j.ellipsize("requester · " + state.requester, text_w, 10), {10, faint});
    const auto lines =
        j.wrap_text(json::get_str(state.active, "open", "keep your nose low and your paperwork dry."), text_w, 10);
    // Three lines at most, with baselines 70, 83 and 96 below the card's top, which keeps them
    // inside its height of 116. Further lines are dropped.
    for (std::size_t i = 0; i < lines.size() && i < 3; ++i)
      Paint::text(canvas, {text_x, card.y + 70 + 13.0 * static_cast<double>(i)}, lines[i], {10, Palette::INK});
  } else {
    canvas.draw_rect(card, Palette::PAPER_DARK.with_alpha(0.18f));
    canvas.draw_rect_outline(card, Palette::PAPER_DARK, 1.0);
    Paint::text(canvas, {text_x, card.y + 30}, "no active trail", {15, Palette::INK});
    Paint::text(canvas, {text_x, card.y + 50}, j.ellipsize("town noses are quiet. suspiciously tidy.", text_w, 10),
                {10, faint});
  }
  const double tally_y = card.bottom() + 20;
  std::string tally = printf_text("solved trails · %zu/%lld", state.resolved.size(), static_cast<long long>(state.total));
  if (state.resolved.empty()) tally += " · the ledger is waiting. politely.";
  Paint::text(canvas, {36, tally_y}, j.ellipsize(tally, width - 72, 11), {11, Palette::INK});
  // The 84 is two margins of 36 and the gap of 12 between the columns.
  const double column_w = (width - 84) / 2;
  // A short window leaves out the lines that would run into the notice line; the tally counts them.
  const double last_baseline = j.view_size().y - 45 - j.font_size(11) - 2;
  for (std::size_t k = 0; k < state.resolved.size(); ++k) {
    // Titles run down six to a column: index 7 has 7 / 6 = 1 and 7 % 6 = 1, so it is the second
    // line of the second column. The integer division must come before the cast.
    const double x = 36 + static_cast<double>(k / 6) * (column_w + 12);
    const double y = tally_y + 18 + 13.0 * static_cast<double>(k % 6);
    // Skips rather than stops, because the next column begins at the top again and its first lines
    // may still fit.
    if (y > last_baseline) continue;
    const std::string title = json::get_str(state.resolved[k], "title", "a quiet success");
    Paint::text(canvas, {x, y}, j.ellipsize("✓ " + lower_text(title), column_w, 10), {10, Palette::INK.with_alpha(0.86f)});
  }
}

}  // namespace loamridge
