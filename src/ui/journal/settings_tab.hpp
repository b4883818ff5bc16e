// SETTINGS: the four toggles, copying the backup code and the two-step restore from the
// clipboard. The clipboard is outside input, so a code is tested cheaply before the import.
#pragma once

#include <string>
#include <string_view>

#include "ui/journal/journal_tab.hpp"

namespace loamridge {

// The code with every blank taken out, as the restore reads it.
std::string strip_backup_code(std::string_view code);
// The quick test of a stripped code: size, alphabet, Base64, UTF-8, a JSON object within the
// record's depth limit and the record's shape fields. The full validation comes at the import.
bool readable_backup_code(std::string_view code);

class SettingsTab : public JournalTab {
 public:
  static constexpr int ROW_MUSIC = 0, ROW_SOUND = 1, ROW_MOTION = 2, ROW_LARGE_TEXT = 3, ROW_SAVE_BACKUP = 4,
                       ROW_RESTORE_BACKUP = 5;
  std::string_view label() const override { return "SETTINGS"; }
  std::vector<JournalRow> rows(const JournalContext& ctx) const override;
  void activate(JournalContext& ctx, int row) override;

  // Arms a restore from the text; whether the code waits for its confirmation.
  bool begin_backup_import(JournalContext& ctx, std::string_view code);
  void cancel_import();
  bool confirming_import() const { return _confirming; }
  const std::string& pending_import_code() const { return _pending; }

 private:
  void confirm_backup_import(JournalContext& ctx);

  bool _confirming = false;
  std::string _pending;
};

}  // namespace loamridge
