/*
 * Turns heart points from the record and the rules from the content into friend cards, then draws
 * them with a ten-pip bar. friend_rows does the arithmetic and subheart_pip_fills spreads a row's
 * progress over the pips, so drawing only places the results. Row titles and cards come from the
 * same list, which keeps the journal's selection index in step with the card order.
 */
#include "ui/journal/friends_tab.hpp"

#include <algorithm>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/npcs.hpp"
#include "ui/journal/journal.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"

namespace loamridge {

namespace {

// Lowers ASCII letters only; other bytes are left alone, so accented names keep their UTF-8
// intact.
std::string lower_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return text;
}

}  // namespace

std::vector<FriendCardRow> friend_rows(const GameState& game, const ContentDb& content) {
  std::vector<FriendCardRow> out;
  const Json& section = content.section("npcs");
  const Json& rules = json::get_obj(section, "rules");
  // Both rules are held at 1 or more, because per_heart is a divisor below and the clamp needs an
  // upper bound that is not negative.
  const std::int64_t per_heart = std::max<std::int64_t>(1, json::whole_or(json::at(rules, "pointsPerHeart"), 250));
  const std::int64_t cap = std::max<std::int64_t>(1, json::whole_or(json::at(rules, "heartCap"), 10));
  const Json& tastes = json::get_obj(game.data, "discovered_tastes");
  for (const Json& npc : json::get_arr(section, "npcs")) {
    FriendCardRow row;
    row.id = json::get_str(npc, "id");
    row.name = json::get_str(npc, "name", row.id);
    row.heart_cap = cap;
    row.points_per_heart = per_heart;
    // With 250 points per heart and a cap of 10, 620 points give 2 hearts, 120 points into the
    // third and a progress of 0.48. Points below zero count as 0 and points above 2500 as 2500.
    row.points = std::clamp<std::int64_t>(Npcs::heart_points(game.data, row.id), 0, per_heart * cap);
    row.hearts = std::min(cap, row.points / per_heart);
    const bool at_cap = row.hearts >= cap;
    // At the cap the remainder would be 2500 % 250 = 0 and the bar would look empty, so it is set
    // to full.
    row.points_in_heart = at_cap ? per_heart : row.points % per_heart;
    row.progress = at_cap ? 1.0 : static_cast<double>(row.points_in_heart) / static_cast<double>(per_heart);
    const Json& known = json::at(tastes, row.id);
    // Either container form is counted by its size; other values, null included, count as no
    // tastes.
    row.tastes = known.is_array() || known.is_object() ? static_cast<std::int64_t>(known.size()) : 0;
    out.push_back(std::move(row));
  }
  return out;
}

std::array<double, 10> subheart_pip_fills(const FriendCardRow& row) {
  std::array<double, 10> fills{};
  const double p = std::clamp(row.progress, 0.0, 1.0) * 10;
  // Progress 0.48 gives p = 4.8: four full pips, a fifth filled to 0.8 and five empty.
  for (int i = 0; i < 10; ++i) fills[static_cast<std::size_t>(i)] = std::clamp(p - i, 0.0, 1.0);
  return fills;
}

std::vector<JournalRow> FriendsTab::rows(const JournalContext& ctx) const {
  std::vector<JournalRow> out;
  if (!ctx.game || !ctx.content) return out;
  for (const FriendCardRow& row : friend_rows(*ctx.game, *ctx.content)) out.push_back({row.name});
  return out;
}

void FriendsTab::draw_page(Canvas& canvas, const JournalContext& ctx) const {
  if (!ctx.game || !ctx.content || !ctx.journal) return;
  const Journal& j = *ctx.journal;
  const double bottom = j.panel_rect().bottom();
  const auto list = friend_rows(*ctx.game, *ctx.content);
  for (std::size_t n = 0; n < list.size(); ++n) {
    const FriendCardRow& row = list[n];
    const Rect2 card = Paint::pixel_rect(j.friend_card_rect(static_cast<int>(n)));
    if (card.bottom() > bottom) break;  // a short window leaves the lower cards out
    const bool selected = static_cast<int>(n) == j.selection();
    canvas.draw_rect(card, selected ? Palette::GOLD.with_alpha(0.28f) : Palette::PAPER_DARK.with_alpha(0.18f));
    canvas.draw_rect_outline(card, Palette::PAPER_DARK, 1.0);
    Paint::text(canvas, {card.x + 7, card.y + 20}, j.ellipsize(lower_ascii(row.name), 92, 11), {11, Palette::INK});
    const auto fills = subheart_pip_fills(row);
    for (int i = 0; i < 10; ++i) {
      // Ten pips, 10 wide and 12 apart, end at 224, short of the text that starts at 235.
      const Rect2 pip{card.x + 106 + 12.0 * i, card.y + 19 - 6, 10, 6};
      canvas.draw_rect(pip, Palette::TRACK);
      const double f = fills[static_cast<std::size_t>(i)];
      if (f > 0) canvas.draw_rect({pip.x, pip.y, pip.w * f, pip.h}, Palette::GOLD);
    }
    const std::string progress =
        row.hearts >= row.heart_cap
            ? std::string("best friend")
            : printf_text("%lld/%lld to next heart", static_cast<long long>(row.points_in_heart),
                          static_cast<long long>(row.points_per_heart));
    const std::string text = printf_text("%lld/%lld hearts · %s · %lld tastes", static_cast<long long>(row.hearts),
                                         static_cast<long long>(row.heart_cap), progress.c_str(),
                                         static_cast<long long>(row.tastes));
    Paint::text(canvas, {card.x + 235, card.y + 20}, j.ellipsize(text, card.w - 242, 10), {10, Palette::INK});
  }
}

}  // namespace loamridge
