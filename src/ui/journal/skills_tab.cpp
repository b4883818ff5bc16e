/*
 * Works out level progress and the next milestones for a fixed list of skills, and paints a card
 * for each. The row list and the page both come from skill_rows, so a row's index, its card and
 * the journal's selection all mean the same skill. Nothing is stored between calls; each draw
 * reads the record and content again.
 */
#include "ui/journal/skills_tab.hpp"

#include <algorithm>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/skills.hpp"
#include "ui/feel.hpp"
#include "ui/journal/journal.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"

namespace loamridge {

namespace {

// This order is the order of the rows and cards.
constexpr std::string_view SKILLS[] = {"farming", "mining", "foraging", "fishing"};

// Touches only a to z, so the bytes of multi-byte UTF-8 characters pass through unchanged.
std::string upper_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

}  // namespace

// Thresholds hold total XP, entry i being the total for level i + 1, while the card shows progress
// within the current level. With thresholds 100, 250 and 450, level 1 and 160 XP, the previous
// mark is 100 and the next 250: "60 / 150 XP TO LEVEL 2" and a bar at 0.4.
std::vector<SkillCardRow> skill_rows(const GameState& game, const ContentDb& content) {
  std::vector<SkillCardRow> out;
  const Json& thresholds = json::get_arr(content.section("skills"), "thresholds");
  const auto count = static_cast<std::int64_t>(thresholds.size());
  for (std::string_view skill : SKILLS) {
    SkillCardRow row;
    row.skill = std::string(skill);
    row.level = Skills::level(game.data, content, skill);
    row.xp = json::whole_or(json::at(json::get_obj(json::get_obj(game.data, "skills"), skill), "xp"), 0);
    const auto threshold = [&](std::int64_t i) { return json::whole_or(thresholds[static_cast<std::size_t>(i)], 0); };
    // The range tests keep the index inside the array; level 0 has no earlier mark and starts from
    // 0.
    const std::int64_t previous = row.level > 0 && row.level <= count ? threshold(row.level - 1) : 0;
    const std::int64_t next = row.level >= 0 && row.level < count ? threshold(row.level) : previous;
    // At least 1, so equal or falling thresholds cannot cause a division by zero.
    const std::int64_t span = std::max<std::int64_t>(1, next - previous);
    const std::int64_t earned = std::max<std::int64_t>(0, row.xp - previous);
    // Also taken at level 0 when the content has no thresholds.
    if (row.level >= count) {
      row.progress = 1.0;
      row.xp_text = "MAXIMUM LEVEL";
    } else {
      row.progress = std::clamp(static_cast<double>(earned) / static_cast<double>(span), 0.0, 1.0);
      row.xp_text = printf_text("%lld / %lld XP TO LEVEL %lld", static_cast<long long>(earned),
                                static_cast<long long>(span), static_cast<long long>(row.level + 1));
    }
    const Json milestone = Skills::next_milestone(content, skill, row.level);
    if (milestone.is_object() && !milestone.empty()) {
      row.next_level = json::whole_or(json::at(milestone, "level"), 0);
      std::string joined;
      // A level can hold several milestones, so all those at the next milestone's level are joined
      // with commas. That level may lie more than one above the current one.
      for (const Json& m : Skills::milestones_at(content, skill, row.next_level)) {
        if (!joined.empty()) joined += ", ";
        joined += Feel::milestone_text(content, m);
      }
      row.next_text = joined;
    } else {
      row.next_text = "ALL MILESTONES UNLOCKED";
    }
    row.icon_path = Feel::skill_icon_path(skill);
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<JournalRow> SkillsTab::rows(const JournalContext& ctx) const {
  std::vector<JournalRow> out;
  if (!ctx.game || !ctx.content) return out;
  for (const SkillCardRow& row : skill_rows(*ctx.game, *ctx.content)) out.push_back({row.skill});
  return out;
}

// Cards are placed by the journal's skill_card_rect, and the offsets below are relative to each
// card: level and XP on the left, the next milestone from 242 on.
void SkillsTab::draw_page(Canvas& canvas, const JournalContext& ctx) const {
  if (!ctx.game || !ctx.content || !ctx.journal) return;
  const Journal& j = *ctx.journal;
  const double bottom = j.panel_rect().bottom();
  const auto list = skill_rows(*ctx.game, *ctx.content);
  for (std::size_t n = 0; n < list.size(); ++n) {
    const SkillCardRow& row = list[n];
    const Rect2 card = j.skill_card_rect(static_cast<int>(n));
    if (card.bottom() > bottom) break;  // a short window leaves the lower cards out
    // The selection is a row index, and rows() makes one row per card in the same order, so the
    // two compare directly.
    const bool selected = static_cast<int>(n) == j.selection();
    j.draw_progress_card_chrome(canvas, card, selected, row.icon_path, row.progress,
                                {card.x + 42, card.y + 20, 170, 7}, false);
    Paint::text(canvas, {card.x + 42, card.y + 16},
                j.ellipsize(printf_text("%s  LEVEL %lld", upper_ascii(row.skill).c_str(),
                                        static_cast<long long>(row.level)),
                            175, 12),
                {12, Palette::INK});
    Paint::text(canvas, {card.x + 42, card.y + 39}, j.ellipsize(row.xp_text, 190, 9),
                {9, Palette::INK.with_alpha(0.68f)});
    const std::string heading =
        row.next_level > 0 ? printf_text("NEXT  LEVEL %lld", static_cast<long long>(row.next_level)) : "COMPLETE";
    Paint::text(canvas, {card.x + 242, card.y + 17}, heading, {9, Palette::GOLD});
    // The width is the 242 offset plus 7 kept free at the right edge; longer milestone text is
    // shortened to fit.
    Paint::text(canvas, {card.x + 242, card.y + 33}, j.ellipsize(row.next_text, card.w - 249, 10), {10, Palette::INK});
  }
}

}  // namespace loamridge
