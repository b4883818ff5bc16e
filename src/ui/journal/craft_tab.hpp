// CRAFT: the recipes with their state and costs; activating one crafts it through the rules.
#pragma once

#include "ui/journal/journal_tab.hpp"

namespace loamridge {

class CraftTab : public JournalTab {
 public:
  std::string_view label() const override { return "CRAFT"; }
  std::vector<JournalRow> rows(const JournalContext& ctx) const override;
  void activate(JournalContext& ctx, int row) override;
};

}  // namespace loamridge
