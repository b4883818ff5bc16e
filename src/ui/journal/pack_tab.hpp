// PACK: the bag's header, one line per stack and one per held reward. A stack goes to the
// controller (it picks the hotbar slot); a held-reward line claims every reward that fits.
#pragma once

#include "ui/journal/journal_tab.hpp"

namespace loamridge {

class PackTab : public JournalTab {
 public:
  std::string_view label() const override { return "PACK"; }
  std::vector<JournalRow> rows(const JournalContext& ctx) const override;
  void activate(JournalContext& ctx, int row) override;
};

}  // namespace loamridge
