// SKILLS: one card per skill with its level, the progress between thresholds and what the
// next milestone brings.
#pragma once

#include <cstdint>

#include "ui/journal/journal_tab.hpp"

namespace loamridge {

struct SkillCardRow {
  std::string skill;
  std::int64_t level = 0;
  std::int64_t xp = 0;
  double progress = 0.0;
  std::string xp_text;
  std::int64_t next_level = 0;  // 0 when no milestone is left
  std::string next_text;
  std::string icon_path;
};

std::vector<SkillCardRow> skill_rows(const GameState& game, const ContentDb& content);

class SkillsTab : public JournalTab {
 public:
  std::string_view label() const override { return "SKILLS"; }
  JournalRowKind kind() const override { return JournalRowKind::skill_card; }
  std::vector<JournalRow> rows(const JournalContext& ctx) const override;
  void draw_page(Canvas& canvas, const JournalContext& ctx) const override;
};

}  // namespace loamridge
