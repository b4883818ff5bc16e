// CALENDAR: the month's lines (today, the fixed weekly events, the market weeks, festivals and
// birthdays of the season) and a month grid under them with today and the marked days.
#pragma once

#include <set>

#include "ui/journal/journal_tab.hpp"

namespace loamridge {

// Days 1 to 28 that are Mondays or Sundays, or hold a festival or a birthday this season.
std::set<int> calendar_marks(const GameState& game, const ContentDb& content);

class CalendarTab : public JournalTab {
 public:
  std::string_view label() const override { return "CALENDAR"; }
  std::vector<JournalRow> rows(const JournalContext& ctx) const override;
  void draw_over_lines(Canvas& canvas, const JournalContext& ctx) const override;
};

}  // namespace loamridge
