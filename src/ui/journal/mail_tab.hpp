// MAIL: the letters with their read marks; one letter open at a time, its body wrapped under
// its header. The open letter is held by its index, so letters sharing an id open apart.
#pragma once

#include "ui/journal/journal_tab.hpp"

namespace loamridge {

std::string letter_subject(const std::string& body);
// The definition's body with the recipient and, for a ledger, the fills put in.
std::string letter_body(const GameState& game, const ContentDb& content, const Json& entry);

class MailTab : public JournalTab {
 public:
  std::string_view label() const override { return "MAIL"; }
  std::vector<JournalRow> rows(const JournalContext& ctx) const override;
  void activate(JournalContext& ctx, int row) override;
  void reset() override { _open = -1; }
  int open_letter() const { return _open; }

 private:
  // The mailbox index behind each row; -1 for the empty row.
  std::vector<int> row_entries(const JournalContext& ctx) const;
  int _open = -1;
};

}  // namespace loamridge
