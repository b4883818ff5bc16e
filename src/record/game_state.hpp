// The one holder of the game record: the record itself, the shared generator, the bag and
// hotbar operations, and the save file with its newer-version block.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "record/content_db.hpp"
#include "platform/json.hpp"
#include "record/rng.hpp"
#include "record/validator.hpp"

namespace loamridge {

class Storage;

inline constexpr std::int64_t SAVE_VERSION = 7;
inline constexpr std::int64_t ENERGY_MAX = 140;
inline constexpr std::int64_t HP_BASE = 50;
inline constexpr int BASE_SLOTS = 12;
inline constexpr int BACKPACK_SLOTS = 24;
inline constexpr int FAVOURITE_SLOTS = 5;
inline constexpr std::array<std::string_view, 4> TOOL_ITEM_IDS = {"tool_hoe", "tool_can", "tool_axe", "tool_pick"};
inline constexpr std::array<std::string_view, 5> SAVE_REASONS = {"autosave", "sleep", "menu", "quit", "migration"};

// A fresh record and the generator it was rolled with. Pure: nothing is stored anywhere, so
// the load path can build defaults with it without touching the live game.
struct NewGameRecord {
  Json record;
  Rng rng;
};
NewGameRecord build_new_game_record(const ContentDb& content, std::string_view name = "Pippo",
                                    std::optional<std::int64_t> seed = std::nullopt);

// The morning's fresh per-day record.
Json new_run_record();

class GameState {
 public:
  using LogSink = std::function<void(const std::string&)>;

  // Saves go to the user's data directory (as it is when the state is made: set any override
  // first) unless a storage is given.
  explicit GameState(const ContentDb& content_db);
  GameState(const ContentDb& content_db, std::shared_ptr<Storage> storage);
  ~GameState();
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

  const ContentDb& content;
  Json data = Json::object();
  Rng rng;

  bool save_write_blocked = false;
  std::string save_block_reason;
  std::int64_t future_save_version = 0;
  std::string future_quarantine_path;
  bool last_load_migrated = false;
  // Set by load_game when save files exist but none of them could be loaded, so the title
  // screen can tell the player before a new farm is started over them.
  bool load_found_unreadable = false;

  // ---- record ----
  Json& new_game(std::string_view name = "Pippo", std::optional<std::int64_t> seed = std::nullopt);
  void init_run();
  void record_collection(std::string_view category, std::string_view id);

  // ---- bag ----
  int slot_cap() const;
  static std::string stack_key(const Json& item);
  // Every addition to the bag or the owed rewards: refused (false) when a stack would pass the
  // quantity the save validator accepts, so no play can make the record unsavable.
  bool add_item(const Json& item);
  // Whether a stack of this many is one a save accepts.
  bool stack_qty_allowed(std::int64_t qty) const;
  bool grant_item_or_queue(const Json& item);
  Json claim_pending_rewards();
  // A quality or source crop left out matches any; "" matches only stacks without one.
  std::int64_t count_item(std::string_view id, std::optional<std::string> quality = std::nullopt,
                          std::optional<std::string> src_crop = std::nullopt) const;
  bool has_item(std::string_view id, std::int64_t quantity = 1, std::optional<std::string> quality = std::nullopt,
                std::optional<std::string> src_crop = std::nullopt) const;
  bool remove_item(std::string_view id, std::int64_t quantity = 1, std::optional<std::string> quality = std::nullopt,
                   std::optional<std::string> src_crop = std::nullopt);
  std::string bag_full_message() const;

  // ---- favourites ----
  // Null when the stack is not an object or its id is not text.
  static Json favourite_ref(const Json& stack);
  static bool favourite_matches(const Json& ref, const Json& stack);
  static Json default_favourites(const Json& bag);
  int favourite_inventory_index(int favourite_index) const;
  // The stack itself, or an empty object.
  const Json& favourite_item(int favourite_index) const;
  bool assign_favourite(int favourite_index, int inventory_index);

  // ---- saves ----
  bool save_game(std::string_view reason);
  Json load_game();
  std::string future_save_notice() const;
  bool prepare_fresh_start_after_future_save();
  std::string export_base64() const;
  Json import_base64(std::string_view text);

  // ---- validation and applying a loaded record ----
  bool validate_save(const Json& record) const;
  Json validator_ceilings() const;
  // The same ceilings, worked out once for the loaded content (they scan all of it).
  const ValidatorCeilings& ceilings() const;
  // Makes an accepted object the record: migrations, defaults, prune, repairs, generator.
  void apply_loaded(Json loaded);

  Storage& storage() { return *_storage; }
  void set_log(LogSink sink) { _log = std::move(sink); }
  void log_warning(const std::string& line) const;

 private:
  // A save file as one load or save found it (defined with the save code).
  struct FoundFile;
  FoundFile find_file(std::string_view name);
  void parse_file(FoundFile& f);
  void probe_file(FoundFile& f);
  void judge_file(FoundFile& f);
  // The file of this run that the text is byte for byte, if any; compared once per file found.
  const std::pair<std::string, std::int64_t>* known_copy(FoundFile& f);
  bool load_found(FoundFile& f);
  void scan_for_newer_saves(FoundFile& main, FoundFile& temp, FoundFile& prev);
  std::string quarantine_copy(const std::string& bytes, std::int64_t version);
  bool newer_file_is_safe(FoundFile& f);
  void block_for_unquarantined(std::string_view name);
  std::string free_corrupt_name();
  bool set_aside(std::string_view name);
  bool previous_may_be_replaced(FoundFile& prev);
  bool finish_interrupted_save(FoundFile& main, FoundFile& temp, FoundFile& prev);
  void log_once(const std::string& line) const;
  bool storage_step(bool ok, const char* what) const;

  std::shared_ptr<Storage> _storage;
  LogSink _log;
  // Reasons a save was refused or failed, each logged once.
  mutable std::set<std::string> _logged_refusals;
  mutable std::optional<ValidatorCeilings> _ceilings;
  mutable std::uint64_t _ceilings_generation = 0;
  // The main file existed at the load but could not be read: it is never rotated away.
  bool _main_unread = false;
  // Likewise the previous file: it is set aside before anything is renamed over it.
  bool _prev_unread = false;
  // Texts this run wrote or proved, with their generations, so a save need not parse them again.
  std::array<std::pair<std::string, std::int64_t>, 2> _known_files{};
  std::uint64_t _known_stamp = 1;  // raised whenever _known_files change
  // Room of texts a save has finished with, so the next one reads and writes without
  // asking the system for fresh memory.
  std::vector<std::string> _spare_texts;
  std::string spare_text();
  void keep_spare(std::string&& text);
};

}  // namespace loamridge
