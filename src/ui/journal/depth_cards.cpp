/*
 * Gives the card pages their shared behaviour: a page supplies cards and act, while the base turns
 * them into row titles, drawing and activation. Each of these steps calls cards again, so the list
 * follows the record and a row number is an index into it. Helpers for names and capitals sit
 * alongside.
 */
#include "ui/journal/depth_cards.hpp"

#include <algorithm>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "ui/journal/journal.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"
#include "ui/text.hpp"

namespace loamridge {

std::string upper_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Only ASCII letters change, so the bytes of multi-byte characters such as · or × pass through
    // intact.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

std::string item_name(const ContentDb& content, std::string_view id) {
  const Json& name = json::at(content.item(id), "name");
  return name.is_string() ? name.get<std::string>() : std::string(id);
}

std::string villager_name(const ContentDb& content, std::string_view id) {
  for (const Json& npc : json::get_arr(content.section("npcs"), "npcs")) {
    if (json::as_text(json::at(npc, "id")) == id) return json::get_str(npc, "name", id);
  }
  return std::string(id);
}

std::vector<JournalRow> DepthCardTab::rows(const JournalContext& ctx) const {
  std::vector<JournalRow> out;
  if (!ctx.game || !ctx.content) return out;
  for (const DepthCardRow& card : cards(ctx)) out.push_back({card.title});
  return out;
}

void DepthCardTab::activate(JournalContext& ctx, int row) {
  if (!ctx.game || !ctx.content) return;
  const auto list = cards(ctx);
  if (row < 0 || row >= static_cast<int>(list.size())) return;
  // A refusal is saved as well: the rules may have set up the board or the residents on the way.
  if (act(ctx, list[static_cast<std::size_t>(row)])) ctx.game->save_game("menu");
}

void DepthCardTab::draw_page(Canvas& canvas, const JournalContext& ctx) const {
  if (!ctx.game || !ctx.content || !ctx.journal) return;
  const Journal& j = *ctx.journal;
  const auto list = cards(ctx);
  const int first = j.scroll_offset();
  // With 10 cards, an offset of 7 and 5 visible rows this gives 3; an offset past the end gives
  // zero or less and the loop draws nothing.
  const int shown = std::min(j.visible_rows(), static_cast<int>(list.size()) - first);
  const int title_size = j.font_size(11), small = j.font_size(9);
  for (int n = 0; n < shown; ++n) {
    const DepthCardRow& card = list[static_cast<std::size_t>(first + n)];
    // The rectangle goes by position on screen, while selection counts from the start of the list,
    // hence first + n below.
    const Rect2 r = Paint::pixel_rect(j.depth_card_rect(n));
    const double left = r.x + 43;
    // A card 500 wide gets a bar of 180; the limit of 210 takes over from about 584.
    const Rect2 bar{left, r.y + 35, std::min(210.0, 0.36 * r.w), 7};
    j.draw_progress_card_chrome(canvas, r, first + n == j.selection(), card.icon_path, card.progress, bar, true);
    Paint::text(canvas, {left, r.y + 14}, j.ellipsize(normalize_voice_text(card.title), r.w - 50, title_size),
                {title_size, Palette::INK});
    Paint::text(canvas, {left, r.y + 29}, j.ellipsize(normalize_voice_text(card.status), 210, small),
                {small, Palette::INK.with_alpha(0.72f)});
    const double text_left = bar.right() + 10;
    Paint::text(canvas, {text_left, r.y + 41},
                j.ellipsize(normalize_voice_text(card.progress_text), r.right() - 7 - text_left, small),
                {small, Palette::INK});
  }
}

}  // namespace loamridge
