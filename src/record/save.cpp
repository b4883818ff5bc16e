// Saving, loading, the newer-version quarantine and the backup code.
#include "record/save.hpp"

#include <algorithm>
#include <limits>

#include "platform/storage.hpp"
#include "record/base64.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "record/validator.hpp"

namespace loamridge {

namespace {

constexpr const char* RECOVERED_MARK = "_recovered_previous";

// The record as it is written: the day's sniff wisp is not kept and the recovery mark never is.
std::string build_payload(Json& data) {
  const bool has_run = data.contains("run") && data["run"].is_object();
  // Taking a key out of the live record or adding one would move its members under the
  // references rules hold; then the payload is built from a copy instead.
  if (data.contains(RECOVERED_MARK) || (has_run && !data["run"].contains("sniff"))) {
    Json copy = data;
    copy.erase(RECOVERED_MARK);
    if (has_run) copy["run"]["sniff"] = nullptr;
    return json::dump_sorted(copy);
  }
  Json sniff;
  if (has_run) std::swap(sniff, data["run"]["sniff"]);
  std::string payload = json::dump_sorted(data);
  if (has_run) std::swap(sniff, data["run"]["sniff"]);
  return payload;
}

std::int64_t version_of(const Json& obj) { return json::whole_or(json::at(obj, "v"), 0); }

bool write_proved(Storage& storage, std::string_view name, const std::string& bytes) {
  auto writer = storage.open_write(name);
  if (!writer) return false;
  const bool written = writer->write(bytes) && writer->flush() && writer->sync();
  const bool closed = writer->close();
  if (!written || !closed) return false;
  const auto back = storage.read(name);
  return back && *back == bytes;
}

std::string_view trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  std::size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

}  // namespace

bool GameState::validate_save(const Json& record) const { return save_refusal(record, content).empty(); }

Json GameState::validator_ceilings() const { return loamridge::validator_ceilings(content).to_json(); }

std::int64_t GameState::file_generation(std::string_view, const std::optional<std::string>& text) {
  if (!text) return -1;
  for (const auto& [known, gen] : _known_files) {
    if (!known.empty() && known == *text) return gen;
  }
  const auto parsed = parse_record_text(*text);
  if (!parsed || !parsed->is_object() || version_of(*parsed) > SAVE_VERSION || !validate_save(*parsed)) return -1;
  return json::whole_or(json::at(*parsed, "save_gen"), 0);
}

bool GameState::payload_passes(const std::string& payload) {
  const auto parsed = parse_record_text(payload);
  const std::string why = !parsed || !parsed->is_object() ? std::string("the payload does not read back as an object")
                                                          : save_refusal(*parsed, content);
  if (why.empty()) return true;
  if (_logged_refusals.insert(why).second) log_warning("Save not written: the record was refused because " + why + ".");
  return false;
}

bool GameState::save_game(std::string_view reason) {
  if (!data.is_object() || data.empty() || save_write_blocked) return false;
  if (std::find(SAVE_REASONS.begin(), SAVE_REASONS.end(), reason) == SAVE_REASONS.end()) return false;
  Storage& files = *_storage;
  data["save_reason"] = std::string(reason);
  data["rng_seed"] = static_cast<std::int64_t>(rng.get_state());

  std::string payload = build_payload(data);
  const std::optional<std::string> main_text = files.exists(SAVE_MAIN_FILE) ? files.read(SAVE_MAIN_FILE) : std::nullopt;
  if (main_text && *main_text == payload) return true;

  const auto temp_text = files.exists(SAVE_TEMP_FILE) ? files.read(SAVE_TEMP_FILE) : std::nullopt;
  const auto prev_text = files.exists(SAVE_PREVIOUS_FILE) ? files.read(SAVE_PREVIOUS_FILE) : std::nullopt;
  // The write replaces the temporary file and then the previous one; a newer save found
  // there now (the load's scan may have missed it) must be set aside first.
  if (!newer_file_is_safe(SAVE_TEMP_FILE, temp_text) || !newer_file_is_safe(SAVE_PREVIOUS_FILE, prev_text)) return false;
  const std::int64_t main_gen = file_generation(SAVE_MAIN_FILE, main_text);
  const std::int64_t temp_gen = file_generation(SAVE_TEMP_FILE, temp_text);
  const std::int64_t prev_gen = file_generation(SAVE_PREVIOUS_FILE, prev_text);
  const std::int64_t highest = std::max({json::whole_or(json::at(data, "save_gen"), 0), main_gen, temp_gen, prev_gen});
  const std::int64_t gen = highest == std::numeric_limits<std::int64_t>::max() ? highest : highest + 1;
  data["save_gen"] = gen;
  payload = build_payload(data);
  if (!payload_passes(payload)) return false;

  if (!write_proved(files, SAVE_TEMP_FILE, payload)) return false;
  if (!files.open_directory()) return false;

  const bool main_exists = files.exists(SAVE_MAIN_FILE);
  if (main_exists) {
    // A main file that does not validate is never overwritten, nor is an older bad copy.
    const bool main_good = main_text && !main_text->empty() && main_gen >= 0;
    std::string aside;
    if (main_good) {
      aside = std::string(SAVE_PREVIOUS_FILE);
    } else {
      const std::string base(SAVE_CORRUPT_FILE);
      for (int n = 0; n <= SAVE_SPARE_NAMES && aside.empty(); ++n) {
        const std::string name = n == 0 ? base : printf_text("%s.%d", base.c_str(), n);
        if (!files.exists(name)) aside = name;
      }
      if (aside.empty()) {
        log_warning("Save not written: every name for setting the unreadable save aside is taken.");
        return false;
      }
    }
    if (!files.rename(SAVE_MAIN_FILE, aside)) return false;
  }
  if (!files.rename(SAVE_TEMP_FILE, SAVE_MAIN_FILE)) return false;
  // Without this a crash could bring back the old names, or neither file.
  if (!files.sync_directory()) return false;

  if (main_exists && main_text && main_gen >= 0) {
    _known_files[1] = {*main_text, main_gen};
  }
  _known_files[0] = {std::move(payload), gen};
  return true;
}

bool GameState::newer_file_is_safe(std::string_view name, const std::optional<std::string>& text) {
  if (!text) return true;
  for (const auto& [known, gen] : _known_files) {
    if (!known.empty() && known == *text) return true;
  }
  const auto parsed = json::parse(*text);
  if (!parsed || !parsed->is_object() || version_of(*parsed) <= SAVE_VERSION) return true;
  if (!quarantine_copy(*text, version_of(*parsed)).empty()) return true;
  block_for_unquarantined(name);
  return false;
}

void GameState::block_for_unquarantined(std::string_view name) {
  save_write_blocked = true;
  save_block_reason = printf_text("a newer-version save at %s could not be quarantined \xe2\x80\x94 saves are paused to protect it",
                                  _storage->describe(name).c_str());
  log_warning(save_block_reason);
}

std::string GameState::quarantine_copy(const std::string& bytes, std::int64_t version) {
  Storage& files = *_storage;
  const std::string base = printf_text(SAVE_QUARANTINE_PATTERN, static_cast<long long>(version));
  for (int n = 0; n <= SAVE_SPARE_NAMES; ++n) {
    const std::string name = n == 0 ? base : printf_text("%s.%d", base.c_str(), n);
    if (files.exists(name)) {
      const auto held = files.read(name);
      if (!held || *held != bytes) continue;
      // An earlier run may have written it without making it durable.
      if (!files.sync_file(name) || !files.sync_directory()) return {};
      return name;
    }
    if (!write_proved(files, name, bytes) || !files.sync_directory()) return {};
    return name;
  }
  return {};
}

void GameState::scan_for_newer_saves() {
  Storage& files = *_storage;
  for (const std::string_view name : {SAVE_MAIN_FILE, SAVE_TEMP_FILE, SAVE_PREVIOUS_FILE}) {
    if (!files.exists(name)) continue;
    const auto bytes = files.read(name);
    if (!bytes) continue;
    const auto parsed = json::parse(*bytes);
    if (!parsed || !parsed->is_object()) continue;
    const std::int64_t version = version_of(*parsed);
    if (version <= SAVE_VERSION) continue;
    const std::string copy = quarantine_copy(*bytes, version);
    if (name == SAVE_MAIN_FILE) {
      save_write_blocked = true;
      future_save_version = version;
      future_quarantine_path = copy.empty() ? std::string() : files.describe(copy);
      save_block_reason = printf_text("save at %s is version %lld; this build understands <= %lld \xe2\x80\x94 update the app to keep playing this farm",
                                      files.describe(name).c_str(), static_cast<long long>(version),
                                      static_cast<long long>(SAVE_VERSION));
      log_warning(save_block_reason);
    } else if (!copy.empty()) {
      // Only the temporary file is removed; a previous file stays where it is.
      if (name == SAVE_TEMP_FILE) files.remove(name);
    } else {
      // The previous file too: the next save would rename the main file over it.
      block_for_unquarantined(name);
    }
  }
}

bool GameState::load_file(std::string_view name) {
  Storage& files = *_storage;
  if (!files.exists(name)) return false;
  const auto text = files.read(name);
  if (!text) return false;
  const auto parsed = parse_record_text(*text);
  if (!parsed || !parsed->is_object() || version_of(*parsed) > SAVE_VERSION) return false;
  const std::string why = save_refusal(*parsed, content);
  if (!why.empty()) {
    log_warning(printf_text("Save file %s was not loaded: %s.", files.describe(name).c_str(), why.c_str()));
    return false;
  }
  const std::int64_t gen = json::whole_or(json::at(*parsed, "save_gen"), 0);
  apply_loaded(std::move(*parsed));
  _known_files[1] = _known_files[0];
  _known_files[0] = {*text, gen};
  return true;
}

Json GameState::load_game() {
  load_found_unreadable = false;
  scan_for_newer_saves();
  Storage& files = *_storage;
  const auto marked = [this]() -> Json {
    data[RECOVERED_MARK] = true;
    return data;
  };
  const auto gen_of = [&](std::string_view name) {
    return file_generation(name, files.exists(name) ? files.read(name) : std::nullopt);
  };
  if (gen_of(SAVE_TEMP_FILE) > gen_of(SAVE_MAIN_FILE) && load_file(SAVE_TEMP_FILE)) return marked();
  if (load_file(SAVE_MAIN_FILE)) return data;
  if (load_file(SAVE_TEMP_FILE)) return marked();
  if (load_file(SAVE_PREVIOUS_FILE)) return marked();

  // Files that exist but none loads: say so, so no new farm starts over them unannounced.
  for (const std::string_view name : {SAVE_MAIN_FILE, SAVE_TEMP_FILE, SAVE_PREVIOUS_FILE}) {
    if (!files.exists(name)) continue;
    const auto bytes = files.read(name);
    const auto parsed = bytes ? json::parse(*bytes) : std::nullopt;
    if (parsed && parsed->is_object() && version_of(*parsed) > SAVE_VERSION) continue;  // the newer-save notice covers it
    load_found_unreadable = true;
  }
  if (load_found_unreadable) log_warning("Save files exist but none of them could be loaded.");
  return Json::object();
}

std::string GameState::future_save_notice() const {
  if (!save_write_blocked || future_save_version <= SAVE_VERSION) return {};
  return printf_text(
      "This farm was saved by a newer Loamridge (save v%lld).\nUpdate the app to keep playing it, or start fresh here.\n"
      "Your newer farm will stay tucked safely away.",
      static_cast<long long>(future_save_version));
}

bool GameState::prepare_fresh_start_after_future_save() {
  Storage& files = *_storage;
  if (!save_write_blocked || !files.exists(SAVE_MAIN_FILE)) return false;
  const auto bytes = files.read(SAVE_MAIN_FILE);
  if (!bytes) return false;
  const auto parsed = json::parse(*bytes);
  if (!parsed || !parsed->is_object()) return false;
  const std::int64_t version = version_of(*parsed);
  if (version <= SAVE_VERSION) return false;
  const std::string copy = quarantine_copy(*bytes, version);
  if (copy.empty()) return false;
  if (!files.remove(SAVE_MAIN_FILE)) return false;
  files.sync_directory();
  save_write_blocked = false;
  save_block_reason.clear();
  future_save_version = 0;
  future_quarantine_path = files.describe(copy);
  return true;
}

std::string GameState::export_base64() const {
  if (!data.is_object() || data.empty()) return {};
  Json copy = data;
  return base64_encode(build_payload(copy));
}

Json GameState::import_base64(std::string_view text) {
  const Json corrupt = {{"error", "corrupt"}};
  // Base64 takes four characters for every three bytes of the record text.
  const std::string_view code = trim(text);
  if (code.size() > (MAX_RECORD_TEXT + 2) / 3 * 4) return corrupt;
  const auto bytes = base64_decode(code);
  if (!bytes) return corrupt;
  const auto parsed = parse_record_text(*bytes);
  if (!parsed || !parsed->is_object() || !validate_save(*parsed)) return corrupt;
  apply_loaded(std::move(*parsed));
  return {{"state", data}};
}

}  // namespace loamridge
