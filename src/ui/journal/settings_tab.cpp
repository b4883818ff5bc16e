/*
 * Shows the settings as rows, flips them in the record, and moves whole saves through the
 * clipboard as Base64 text. A restore takes two activations: the first strips and tests the
 * clipboard text and keeps it in _pending, the second imports that kept text. The clipboard is not
 * read again in between, so what was tested is what gets imported. A setting change is saved at
 * once and flagged for the caller through ctx.apply_settings.
 */
#include "ui/journal/settings_tab.hpp"

#include "platform/host.hpp"
#include "record/base64.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "record/validator.hpp"

namespace loamridge {

namespace {

// The levels a volume gets when it is switched on; toggling does not remember the earlier level.
constexpr double MUSIC_ON = 0.8;
constexpr double SOUND_ON = 0.85;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool base64_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Decodes each sequence by hand and refuses stray or missing continuation bytes, cut-off endings,
// overlong forms, surrogates and values above 0x10FFFF. Empty text passes, so the caller tests for
// that itself.
bool valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07;
    } else {
      return false;
    }
    // The last byte of the sequence must lie inside the text: a three-byte lead at index 0 needs
    // index 2, so a text of size 2 fails here before anything is read past the end.
    if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((n & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (n & 0x3F);
    }
    // The smallest code point for each number of extra bytes. The bytes C0 80 decode to 0, which
    // is below 0x80, so that overlong form is refused.
    static constexpr std::uint32_t LEAST[] = {0, 0x80, 0x800, 0x10000};
    if (cp < LEAST[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

std::string on_off(bool on) { return on ? "on" : "off"; }

}  // namespace

std::string strip_backup_code(std::string_view code) {
  std::string out;
  out.reserve(code.size());
  for (char c : code) {
    if (!blank(c)) out.push_back(c);
  }
  return out;
}

// Runs the cheap tests first, so decoding and parsing happen only for text of a plausible size and
// alphabet. The size limit rounds up to whole groups: a record limit of 10 bytes would allow (10 +
// 2) / 3 * 4 = 16 characters. Expects a code without blanks.
bool readable_backup_code(std::string_view code) {
  // A code longer than the Base64 of the largest record is refused without decoding it.
  if (code.size() < 4 || code.size() % 4 != 0 || code.size() > (MAX_RECORD_TEXT + 2) / 3 * 4) return false;
  std::string_view body = code;
  // At most two padding signs come off the end; one left anywhere else fails the alphabet test
  // below. The decoder still gets the full code with its padding.
  for (int i = 0; i < 2 && !body.empty() && body.back() == '='; ++i) body.remove_suffix(1);
  if (body.empty()) return false;
  for (char c : body) {
    if (!base64_character(c)) return false;
  }
  const auto bytes = base64_decode(code);
  if (!bytes || bytes->empty() || !valid_utf8(*bytes)) return false;
  const auto parsed = parse_record_text(*bytes);
  if (!parsed || !parsed->is_object()) return false;
  // A missing version reads as 0 and is refused, as is one above SAVE_VERSION, which this build
  // does not know.
  const std::int64_t version = json::whole_or(json::at(*parsed, "v"), 0);
  return version > 0 && version <= SAVE_VERSION && json::at(*parsed, "name").is_string() &&
         json::at(*parsed, "inventory").is_array() && json::at(*parsed, "farm").is_object() &&
         json::at(*parsed, "run").is_object();
}

// The order must match the ROW_ constants, since activate receives only the position. A volume
// counts as on at any level above zero.
std::vector<JournalRow> SettingsTab::rows(const JournalContext& ctx) const {
  const Json& settings = ctx.game ? json::get_obj(ctx.game->data, "settings") : json::empty_object();
  return {
      {"Music · " + on_off(json::get_num(settings, "music_volume") > 0)},
      {"Sound effects · " + on_off(json::get_num(settings, "sfx_volume") > 0)},
      {"Reduced motion · " + on_off(json::get_bool(settings, "reduced_motion"))},
      {"Large text · " + on_off(json::get_bool(settings, "large_text"))},
      {"Save backup · select to copy a portable backup code"},
      {_confirming ? "Restore backup · select again to confirm"
                   : "Restore backup · select to paste a backup code over this farm"},
  };
}

void SettingsTab::activate(JournalContext& ctx, int row) {
  if (!ctx.game) return;
  // Restore is handled first and returns, so it skips the settings save at the end;
  // confirm_backup_import does its own saving.
  if (row == ROW_RESTORE_BACKUP) {
    if (_confirming) {
      confirm_backup_import(ctx);
    } else if (!ctx.host || !ctx.host->has_clipboard()) {
      ctx.notice = "This device has no clipboard, so a backup code cannot be pasted.";
    } else {
      begin_backup_import(ctx, ctx.host->clipboard_text());
    }
    return;
  }
  if (row < ROW_MUSIC || row > ROW_SAVE_BACKUP) return;
  Json& settings = json::ensure_obj(ctx.game->data, "settings");
  // Any level above zero goes to 0, and zero goes to the fixed level: 0.3 becomes 0, then 0.8 for
  // music.
  const auto toggle_volume = [&](const char* key, double on) {
    settings[key] = json::get_num(settings, key) > 0 ? 0.0 : on;
  };
  if (row == ROW_MUSIC) toggle_volume("music_volume", MUSIC_ON);
  if (row == ROW_SOUND) toggle_volume("sfx_volume", SOUND_ON);
  if (row == ROW_MOTION) settings["reduced_motion"] = !json::get_bool(settings, "reduced_motion");
  if (row == ROW_LARGE_TEXT) settings["large_text"] = !json::get_bool(settings, "large_text");
  if (row == ROW_SAVE_BACKUP) {
    if (!ctx.host || !ctx.host->has_clipboard()) {
      ctx.notice = "This device has no clipboard; the backup code cannot be copied.";
    } else if (ctx.host->set_clipboard_text(ctx.game->export_base64())) {
      ctx.notice = "Backup code copied to the clipboard.";
    } else {
      ctx.notice = "The backup code could not be copied to the clipboard.";
    }
  }
  ctx.game->save_game("menu");
  ctx.apply_settings = true;
}

// Refused text returns false with a notice and leaves _pending and _confirming untouched. Accepted
// text changes only this tab; the farm stays as it is until the confirmation.
bool SettingsTab::begin_backup_import(JournalContext& ctx, std::string_view text) {
  // Mail clients wrap long codes; the blanks go before the test and the import alike.
  const std::string code = strip_backup_code(text);
  if (code.empty()) {
    ctx.notice = "No backup code found — copy the code first, then restore.";
    return false;
  }
  if (!readable_backup_code(code)) {
    ctx.notice = "That backup code is not readable. Copy the whole code and try again.";
    return false;
  }
  _pending = code;
  _confirming = true;
  ctx.notice = ctx.touch_mode
                   ? "restore this backup? tap restore again to overwrite this farm · tap another setting to cancel."
                   : "restore this backup? select again to overwrite this farm · Esc cancels.";
  return true;
}

void SettingsTab::cancel_import() {
  _confirming = false;
  _pending.clear();
}

void SettingsTab::confirm_backup_import(JournalContext& ctx) {
  // Copied first because cancel_import clears _pending. Disarming before the import means a failed
  // code has to be pasted afresh.
  const std::string code = _pending;
  cancel_import();
  const Json result = ctx.game->import_base64(code);
  if (json::has(result, "error")) {
    ctx.notice = printf_text("That backup code could not be restored (%s).", json::get_str(result, "error").c_str());
    return;
  }
  // From here the imported farm is already in memory. A failed save does not undo it, so the
  // notice says it lasts for this session, and the event is sent either way with "persisted"
  // telling which.
  const bool persisted = ctx.game->save_game(ctx.game->last_load_migrated ? "migration" : "menu");
  if (persisted) {
    ctx.notice = "Backup restored · this farm now matches the code.";
  } else {
    const std::string reason =
        ctx.game->save_write_blocked ? ctx.game->save_block_reason : std::string("the save file could not be written");
    ctx.notice = printf_text("Backup loaded for this session but could NOT be saved — %s.", reason.c_str());
  }
  ctx.events = Json::array({Json{{"type", "save_imported"}, {"persisted", persisted}}});
}

}  // namespace loamridge
