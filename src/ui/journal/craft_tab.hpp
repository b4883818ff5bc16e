// CRAFT: the recipes with their state and costs; activating one crafts it through the rules.
#pragma once

#include "ui/journal/journal_tab.hpp"

namespace loamridge {

// The notice for a refused craft of `product`; `bag_full` is the game's bag-full message.
std::string craft_refusal_notice(std::string_view code, std::string_view product, std::string_view bag_full);

class CraftTab : public JournalTab {
 public:
  std::string_view label() const override { return "CRAFT"; }
  std::vector<JournalRow> rows(const JournalContext& ctx) const override;
  void activate(JournalContext& ctx, int row) override;
};

}  // namespace loamridge
