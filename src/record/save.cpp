// Saving, loading, the newer-version quarantine and the backup code.
#include "record/save.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/storage.hpp"
#include "record/base64.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "record/validator.hpp"

namespace loamridge {

namespace {

constexpr const char* RECOVERED_MARK = "_recovered_previous";

using Member = std::pair<const std::string*, const Json*>;

std::vector<Member> sorted_members(const Json& obj) {
  std::vector<Member> members;
  members.reserve(obj.size());
  for (auto it = obj.begin(); it != obj.end(); ++it) members.emplace_back(&it.key(), &it.value());
  std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return *a.first < *b.first; });
  return members;
}

// The record as it is written, serialised once: the day's sniff wisp is not kept and the
// recovery mark never is. Where the generation stands is kept, so a save can raise it in
// the text without writing the record again, and how deeply the text nests.
struct Payload {
  std::string text;
  std::size_t gen_at = std::string::npos;
  std::size_t gen_size = 0;
  int depth = 0;

  void set_generation(std::int64_t gen) {
    if (gen_at == std::string::npos) return;
    const std::string digits = std::to_string(gen);
    text.replace(gen_at, gen_size, digits);
    gen_size = digits.size();
  }
};

// Written into `p`, whose text may bring room of its own; `room` is about how long the
// text will be, so it is not copied as it grows.
void build_payload(const Json& data, Payload& p, std::size_t room) {
  p.text.clear();
  p.text.reserve(room);
  if (!data.is_object()) {
    p.depth = json::append_sorted(data, p.text);
    return;
  }
  static const std::string sniff_key = "sniff";
  int deepest = 0;
  p.text.push_back('{');
  bool first = true;
  for (const auto& [key, value] : sorted_members(data)) {
    if (*key == RECOVERED_MARK) continue;
    if (!first) p.text.push_back(',');
    first = false;
    json::append_key(*key, p.text);
    p.text.push_back(':');
    if (*key == "save_gen") {
      p.gen_at = p.text.size();
      deepest = std::max(deepest, json::append_sorted(*value, p.text));
      p.gen_size = p.text.size() - p.gen_at;
    } else if (*key == "run" && value->is_object()) {
      std::vector<Member> run = sorted_members(*value);
      const auto sniff = std::find_if(run.begin(), run.end(), [](const Member& m) { return *m.first == "sniff"; });
      if (sniff != run.end()) {
        sniff->second = &json::null_value();
      } else {
        run.insert(std::upper_bound(run.begin(), run.end(), sniff_key,
                                    [](const std::string& k, const Member& m) { return k < *m.first; }),
                   Member{&sniff_key, &json::null_value()});
      }
      int run_deepest = 0;
      p.text.push_back('{');
      for (std::size_t i = 0; i < run.size(); ++i) {
        if (i > 0) p.text.push_back(',');
        json::append_key(*run[i].first, p.text);
        p.text.push_back(':');
        run_deepest = std::max(run_deepest, json::append_sorted(*run[i].second, p.text));
      }
      p.text.push_back('}');
      deepest = std::max(deepest, run_deepest + 1);
    } else {
      deepest = std::max(deepest, json::append_sorted(*value, p.text));
    }
  }
  p.text.push_back('}');
  p.depth = deepest + 1;
}

Payload build_payload(const Json& data) {
  Payload p;
  build_payload(data, p, 0);
  return p;
}

std::int64_t version_of(const Json& obj) { return json::whole_or(json::at(obj, "v"), 0); }

// The top-level `v` of a text that parses to an object, read without building the tree;
// nothing when the text is not a JSON object.
class VersionProbe {
 public:
  using J = Json;
  // Only the value under `v` is made a Json; every other one is passed over.
  bool null() { return value([] { return Json(); }); }
  bool boolean(bool b) { return value([b] { return Json(b); }); }
  bool number_integer(J::number_integer_t n) { return value([n] { return Json(n); }); }
  bool number_unsigned(J::number_unsigned_t n) { return value([n] { return Json(n); }); }
  bool number_float(J::number_float_t d, const J::string_t&) { return value([d] { return Json(d); }); }
  bool string(J::string_t& s) { return value([&s] { return Json(s); }); }
  bool binary(J::binary_t&) { return value([] { return Json(); }); }
  bool start_object(std::size_t) {
    if (_depth == 0) _object = true;
    return open();
  }
  bool key(J::string_t& k) {
    _at_v = _depth == 1 && k == "v";
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  std::optional<std::int64_t> run(std::string_view text) {
    if (!Json::sax_parse(text.begin(), text.end(), this) || !_object) return std::nullopt;
    return _version;
  }

 private:
  template <class Make>
  bool value(Make&& make) {
    if (_depth == 1 && _at_v) _version = json::whole_or(make(), 0);
    _at_v = false;
    return true;
  }
  bool open() {
    if (_depth == 1 && _at_v) _version = 0;
    _at_v = false;
    ++_depth;
    return true;
  }
  bool close() {
    --_depth;
    return true;
  }
  int _depth = 0;
  bool _object = false;
  bool _at_v = false;
  std::int64_t _version = 0;
};

// `back` is room for reading the file again.
bool write_proved(Storage& storage, std::string_view name, const std::string& bytes, std::string& back) {
  auto writer = storage.open_write(name);
  if (!writer) return false;
  const bool written = writer->write(bytes) && writer->flush() && writer->sync();
  const bool closed = writer->close();
  if (!written || !closed) return false;
  return storage.read_into(name, back) && back == bytes;
}

bool write_proved(Storage& storage, std::string_view name, const std::string& bytes) {
  std::string back;
  return write_proved(storage, name, bytes, back);
}

// Every blank is dropped, inside the code too: mail clients wrap long lines.
std::string without_blanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') out.push_back(c);
  }
  return out;
}

}  // namespace

// ---- files as one load or save finds them ----

struct GameState::FoundFile {
  std::string_view name;
  bool exists = false;
  std::optional<std::string> text;  // nothing when missing or when the read failed
  bool parsed = false;
  std::optional<Json> record;  // the object the text parses to, within the record limits
  std::int64_t version = 0;
  bool judged = false;
  std::int64_t gen = -1;  // -1 unless the file may be loaded
  std::string refusal;
  std::uint64_t known_checked = 0;  // the stamp of the known files it was compared with
  int known = -1;                    // which of them it is

  // Present but not read: an I/O error, not bad contents.
  bool unread() const { return exists && !text; }
  bool newer() const { return version > SAVE_VERSION; }
};

GameState::FoundFile GameState::find_file(std::string_view name) {
  FoundFile f;
  f.name = name;
  f.exists = _storage->exists(name);
  // A file that reads is there, whatever the directory said.
  std::string text = spare_text();
  if (_storage->read_into(name, text)) {
    f.text = std::move(text);
    f.exists = true;
  } else {
    keep_spare(std::move(text));
  }
  return f;
}

std::string GameState::spare_text() {
  if (_spare_texts.empty()) return {};
  std::string text = std::move(_spare_texts.back());
  _spare_texts.pop_back();
  text.clear();
  return text;
}

void GameState::keep_spare(std::string&& text) {
  // A save holds at most this many texts at once beside the two known files.
  constexpr std::size_t KEPT = 4;
  if (text.capacity() > 0 && _spare_texts.size() < KEPT) _spare_texts.push_back(std::move(text));
}

void GameState::parse_file(FoundFile& f) {
  if (f.parsed) return;
  f.parsed = true;
  if (!f.text) return;
  f.record = parse_record_text(*f.text);
  if (f.record && !f.record->is_object()) f.record.reset();
  if (f.record) {
    f.version = version_of(*f.record);
  } else if (f.text->size() > MAX_RECORD_TEXT || json_nests_deeper_than(*f.text, MAX_RECORD_DEPTH)) {
    // Too large to load, yet it may be a newer build's save, which is never lost.
    f.version = VersionProbe().run(*f.text).value_or(0);
  }
}

const std::pair<std::string, std::int64_t>* GameState::known_copy(FoundFile& f) {
  if (!f.text) return nullptr;
  if (f.known_checked != _known_stamp) {
    f.known_checked = _known_stamp;
    f.known = -1;
    for (std::size_t i = 0; i < _known_files.size() && f.known < 0; ++i) {
      if (!_known_files[i].first.empty() && _known_files[i].first == *f.text) f.known = static_cast<int>(i);
    }
  }
  return f.known >= 0 ? &_known_files[static_cast<std::size_t>(f.known)] : nullptr;
}

void GameState::probe_file(FoundFile& f) {
  if (f.parsed || !f.text) return;
  if (known_copy(f)) {
    f.version = SAVE_VERSION;
    return;
  }
  f.version = VersionProbe().run(*f.text).value_or(0);
}

void GameState::judge_file(FoundFile& f) {
  if (f.judged) return;
  f.judged = true;
  if (!f.text) return;
  if (!f.parsed) {
    if (const auto* known = known_copy(f)) {
      f.version = SAVE_VERSION;
      f.gen = known->second;
      return;
    }
  }
  parse_file(f);
  if (!f.record || f.newer()) return;
  f.refusal = save_refusal(*f.record, content, ceilings());
  if (f.refusal.empty()) f.gen = json::whole_or(json::at(*f.record, "save_gen"), 0);
}

bool GameState::validate_save(const Json& record) const { return save_refusal(record, content, ceilings()).empty(); }

const ValidatorCeilings& GameState::ceilings() const {
  if (!_ceilings || _ceilings_generation != content.generation()) {
    _ceilings = loamridge::validator_ceilings(content);
    _ceilings_generation = content.generation();
  }
  return *_ceilings;
}

Json GameState::validator_ceilings() const { return ceilings().to_json(); }

void GameState::log_once(const std::string& line) const {
  if (_logged_refusals.insert(line).second) log_warning(line);
}

bool GameState::storage_step(bool ok, const char* what) const {
  if (!ok) log_once(std::string("Save not written: ") + what + ".");
  return ok;
}

std::string GameState::free_corrupt_name() {
  const std::string base(SAVE_CORRUPT_FILE);
  for (int n = 0; n <= SAVE_SPARE_NAMES; ++n) {
    const std::string name = n == 0 ? base : printf_text("%s.%d", base.c_str(), n);
    if (!_storage->exists(name)) return name;
  }
  return {};
}

bool GameState::set_aside(std::string_view name) {
  const std::string aside = free_corrupt_name();
  if (aside.empty()) {
    log_once("Save not written: every name for setting an unreadable save aside is taken.");
    return false;
  }
  return storage_step(_storage->open_directory() && _storage->rename(name, aside) && _storage->sync_directory(),
                      "an unreadable save could not be set aside");
}

bool GameState::previous_may_be_replaced(FoundFile& prev) {
  if (_prev_unread) {
    // Present at the load but never read: it may hold a farm.
    if (!set_aside(prev.name)) return false;
    _prev_unread = false;
    return true;
  }
  if (!prev.exists) return true;
  judge_file(prev);
  // A good previous file is the one to replace; a newer build's one already has its proved copy.
  if (prev.gen >= 0 || prev.newer()) return true;
  return set_aside(prev.name);
}

bool GameState::finish_interrupted_save(FoundFile& main, FoundFile& temp, FoundFile& prev) {
  Storage& files = *_storage;
  if (!storage_step(files.open_directory(), "the save folder could not be opened")) return false;
  if (main.exists) {
    const bool main_good = !_main_unread && main.gen >= 0;
    if (main_good) {
      if (!previous_may_be_replaced(prev)) return false;
      if (!storage_step(files.rename(main.name, SAVE_PREVIOUS_FILE), "the main file could not be set aside")) return false;
    } else if (!set_aside(main.name)) {
      return false;
    }
  }
  if (!storage_step(files.rename(temp.name, SAVE_MAIN_FILE), "the recovered save could not be made the main file") ||
      !storage_step(files.sync_directory(), "the save folder could not be synced")) {
    return false;
  }
  if (main.exists && main.gen >= 0 && !_main_unread) _known_files[1] = {*main.text, main.gen};
  _known_files[0] = {*temp.text, temp.gen};
  ++_known_stamp;
  _main_unread = false;
  main = temp;
  main.name = SAVE_MAIN_FILE;
  temp = FoundFile{};
  temp.name = SAVE_TEMP_FILE;
  return true;
}

// ---- saving ----

bool GameState::save_game(std::string_view reason) {
  if (!data.is_object() || data.empty() || save_write_blocked) return false;
  if (std::find(SAVE_REASONS.begin(), SAVE_REASONS.end(), reason) == SAVE_REASONS.end()) return false;
  Storage& files = *_storage;
  data["save_reason"] = std::string(reason);
  data["rng_seed"] = static_cast<std::int64_t>(rng.get_state());
  // Added before the text is built, so raising it later changes only its digits.
  if (!data.contains("save_gen")) data["save_gen"] = 0;

  Payload payload;
  payload.text = spare_text();
  build_payload(data, payload, _known_files[0].first.size() + 64);
  FoundFile main = find_file(SAVE_MAIN_FILE);
  if (main.text && *main.text == payload.text) return true;

  if (payload.text.size() > MAX_RECORD_TEXT) {
    log_once("Save not written: the record is too large to save.");
    return false;
  }
  if (payload.depth > MAX_RECORD_DEPTH) {
    log_once("Save not written: the record nests too deeply to load again.");
    return false;
  }
  if (const std::string why = save_refusal(data, content, ceilings()); !why.empty()) {
    log_once("Save not written: the record was refused because " + why + ".");
    return false;
  }

  FoundFile temp = find_file(SAVE_TEMP_FILE);
  FoundFile prev = find_file(SAVE_PREVIOUS_FILE);
  // The write replaces the temporary file and then the previous one; a newer save found
  // there now (the load's scan may have missed it) must be set aside first.
  if (!newer_file_is_safe(temp) || !newer_file_is_safe(prev)) return false;
  judge_file(main);
  judge_file(temp);

  // The temporary file is emptied by this write: a record it holds that no other file does
  // is first made the main file (when it is the one in play) or set aside.
  const std::int64_t playing = json::whole_or(json::at(data, "save_gen"), 0);
  if (temp.unread() || (temp.gen > main.gen && temp.gen > playing)) {
    if (!set_aside(temp.name)) return false;
  } else if (temp.gen > main.gen) {
    if (!finish_interrupted_save(main, temp, prev)) return false;
    prev = find_file(SAVE_PREVIOUS_FILE);
  }
  judge_file(prev);

  const std::int64_t highest = std::max({playing, main.gen, temp.gen, prev.gen});
  const std::int64_t gen = std::min(highest + 1, MAX_SAVE_GEN);
  data["save_gen"] = gen;
  payload.set_generation(gen);

  std::string back = spare_text();
  const bool proved = write_proved(files, SAVE_TEMP_FILE, payload.text, back);
  keep_spare(std::move(back));
  if (!storage_step(proved, "the temporary file could not be written and read back") ||
      !storage_step(files.open_directory(), "the save folder could not be opened")) {
    return false;
  }

  // A main file that does not validate is never overwritten, nor is an unreadable previous one;
  // one newer than the record in play was never loaded, so it is not this farm's previous save.
  const bool main_good = main.exists && !_main_unread && main.gen >= 0 && main.gen <= playing;
  if (main.exists || _main_unread) {
    if (main_good) {
      if (!previous_may_be_replaced(prev)) return false;
      if (!storage_step(files.rename(SAVE_MAIN_FILE, SAVE_PREVIOUS_FILE), "the main file could not be set aside")) return false;
    } else {
      const std::string aside = free_corrupt_name();
      if (aside.empty()) {
        log_once("Save not written: every name for setting an unreadable save aside is taken.");
        return false;
      }
      if (!storage_step(files.rename(SAVE_MAIN_FILE, aside), "the unreadable main file could not be set aside")) return false;
      _main_unread = false;
    }
  }
  if (!storage_step(files.rename(SAVE_TEMP_FILE, SAVE_MAIN_FILE), "the new save could not be renamed into place")) return false;
  // Without this a crash could bring back the old names, or neither file.
  if (!storage_step(files.sync_directory(), "the save folder could not be synced")) return false;

  // The texts change places rather than being copied; the ones let go are kept as room.
  if (main_good) {
    std::swap(_known_files[1].first, *main.text);
    _known_files[1].second = main.gen;
  }
  std::swap(_known_files[0].first, payload.text);
  _known_files[0].second = gen;
  ++_known_stamp;
  for (FoundFile* f : {&main, &temp, &prev}) {
    if (f->text) keep_spare(std::move(*f->text));
  }
  keep_spare(std::move(payload.text));
  return true;
}

bool GameState::newer_file_is_safe(FoundFile& f) {
  if (!f.text) return true;
  probe_file(f);
  if (!f.newer()) return true;
  if (!quarantine_copy(*f.text, f.version).empty()) return true;
  block_for_unquarantined(f.name);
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

// ---- loading ----

void GameState::scan_for_newer_saves(FoundFile& main, FoundFile& temp, FoundFile& prev) {
  Storage& files = *_storage;
  for (FoundFile* f : {&main, &temp, &prev}) {
    if (!f->text || !f->newer()) continue;
    const std::string copy = quarantine_copy(*f->text, f->version);
    if (f == &main) {
      save_write_blocked = true;
      future_save_version = f->version;
      future_quarantine_path = copy.empty() ? std::string() : files.describe(copy);
      save_block_reason = printf_text("save at %s is version %lld; this build understands <= %lld \xe2\x80\x94 update the app to keep playing this farm",
                                      files.describe(f->name).c_str(), static_cast<long long>(f->version),
                                      static_cast<long long>(SAVE_VERSION));
      log_warning(save_block_reason);
    } else if (!copy.empty()) {
      // Only the temporary file is removed; a previous file stays where it is.
      if (f == &temp && files.remove(f->name)) {
        *f = FoundFile{};
        f->name = SAVE_TEMP_FILE;
      }
    } else {
      // The previous file too: the next save would rename the main file over it.
      block_for_unquarantined(f->name);
    }
  }
}

bool GameState::load_found(FoundFile& f) {
  judge_file(f);
  if (!f.refusal.empty()) {
    log_warning(printf_text("Save file %s was not loaded: %s.", _storage->describe(f.name).c_str(), f.refusal.c_str()));
  }
  if (f.gen < 0) return false;
  if (!f.record) {
    // Known from this run, so it was never parsed here.
    f.record = parse_record_text(*f.text);
    if (!f.record) return false;
  }
  apply_loaded(std::move(*f.record));
  f.record.reset();
  _known_files[1] = std::move(_known_files[0]);
  _known_files[0] = {*f.text, f.gen};
  ++_known_stamp;
  return true;
}

Json GameState::load_game() {
  load_found_unreadable = false;
  _main_unread = false;
  _prev_unread = false;
  FoundFile main = find_file(SAVE_MAIN_FILE);
  FoundFile temp = find_file(SAVE_TEMP_FILE);
  FoundFile prev = find_file(SAVE_PREVIOUS_FILE);
  // Each file is parsed once; the previous one only has its version read unless it is loaded.
  parse_file(main);
  parse_file(temp);
  probe_file(prev);
  scan_for_newer_saves(main, temp, prev);
  judge_file(main);
  judge_file(temp);
  _main_unread = main.unread();
  _prev_unread = prev.unread();

  const auto recovered = [&]() -> Json {
    data[RECOVERED_MARK] = true;
    return data;
  };
  if (temp.gen > main.gen && load_found(temp)) {
    // Made the main file now: the next save empties the temporary file first.
    finish_interrupted_save(main, temp, prev);
    return recovered();
  }
  if (load_found(main)) return data;
  const bool from_previous = load_found(prev);
  // An unreadable main file may hold a newer farm than the one resumed: it keeps a name of its own.
  if (_main_unread && set_aside(main.name)) _main_unread = false;
  if (from_previous) return recovered();

  // Files that exist but none loads: say so, so no new farm starts over them unannounced. A
  // temporary file that reads is only a write that never finished.
  for (FoundFile* f : {&main, &prev}) {
    if (f->exists && !f->newer()) load_found_unreadable = true;
  }
  if (temp.unread()) load_found_unreadable = true;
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
  const auto version = VersionProbe().run(*bytes);
  if (!version || *version <= SAVE_VERSION) return false;
  const std::string copy = quarantine_copy(*bytes, *version);
  if (copy.empty()) return false;
  if (!files.remove(SAVE_MAIN_FILE)) return false;
  files.sync_directory();
  save_write_blocked = false;
  save_block_reason.clear();
  future_save_version = 0;
  future_quarantine_path = files.describe(copy);
  return true;
}

// ---- backup code ----

std::string GameState::export_base64() const {
  if (!data.is_object() || data.empty()) return {};
  return base64_encode(build_payload(data).text);
}

Json GameState::import_base64(std::string_view text) {
  const Json corrupt = {{"error", "corrupt"}};
  // Base64 takes four characters for every three bytes of the record text; line breaks
  // (two a line at most) come on top.
  constexpr std::size_t longest_code = (MAX_RECORD_TEXT + 2) / 3 * 4;
  if (text.size() > longest_code + longest_code / 8) return corrupt;
  const std::string code = without_blanks(text);
  if (code.size() > longest_code) return corrupt;
  const auto bytes = base64_decode(code);
  if (!bytes) return corrupt;
  auto parsed = parse_record_text(*bytes);
  if (!parsed || !parsed->is_object() || !validate_save(*parsed)) return corrupt;

  // What imports must save again: judged on the record as a save would write it.
  Json before = std::move(data);
  const Rng rng_before = rng;
  const bool migrated_before = last_load_migrated;
  apply_loaded(std::move(*parsed));
  if (build_payload(data).text.size() > MAX_RECORD_TEXT || !validate_save(data)) {
    data = std::move(before);
    rng = rng_before;
    last_load_migrated = migrated_before;
    return corrupt;
  }
  return {{"state", data}};
}

}  // namespace loamridge
