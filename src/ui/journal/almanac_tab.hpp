// ALMANAC: the collection tallies, overall and per section. Nothing to activate.
#pragma once

#include "ui/journal/journal_tab.hpp"

namespace loamridge {

class AlmanacTab : public JournalTab {
 public:
  std::string_view label() const override { return "ALMANAC"; }
  std::vector<JournalRow> rows(const JournalContext& ctx) const override;
};

}  // namespace loamridge
