// SCENTS: the active scent trail and the trails already solved, drawn as one page.
#pragma once

#include <cstdint>

#include "ui/journal/journal_tab.hpp"

namespace loamridge {

struct ScentJournalState {
  Json active = Json::object();  // the active case's content row; empty when none
  std::string requester;  // lower-cased; empty when no case is active
  std::vector<Json> resolved;  // solved cases in content order
  std::int64_t total = 0;  // cases in the content
};

ScentJournalState scent_journal_state(const GameState& game, const ContentDb& content);

class ScentsTab : public JournalTab {
 public:
  std::string_view label() const override { return "SCENTS"; }
  JournalRowKind kind() const override { return JournalRowKind::single_page; }
  // One row stands for the page, so selection has somewhere to be; nothing acts on it.
  std::vector<JournalRow> rows(const JournalContext& ctx) const override;
  void draw_page(Canvas& canvas, const JournalContext& ctx) const override;
};

}  // namespace loamridge
