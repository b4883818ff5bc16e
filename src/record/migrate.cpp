/*
 * Turns a parsed record, old or current, into the live game state. GameState::apply_loaded takes
 * the record over and drives the rest: the version steps run first, then missing keys are filled
 * from a fresh record, then old board rows are dropped and the farm is repaired. All of them edit
 * the one record in place, so their order matters: the version steps must see what the record
 * really lacked, before the defaults hide it.
 */
#include "record/migrate.hpp"

#include <algorithm>

#include "record/farm_repair.hpp"
#include "record/game_state.hpp"
#include "record/validator.hpp"

namespace loamridge {

// A loaded null counts as present and is not replaced, and a loaded value of the wrong kind stays
// too, which is why callers test kinds again after the merge. Loaded {"a":{"x":1}} over defaults
// {"a":{"x":0,"y":2}} becomes {"a":{"x":1,"y":2}}.
void merge_defaults_under(Json& loaded, const Json& defaults) {
  if (!loaded.is_object() || !defaults.is_object()) return;
  for (auto it = defaults.begin(); it != defaults.end(); ++it) {
    auto found = loaded.find(it.key());
    if (found == loaded.end()) {
      loaded[it.key()] = it.value();
    } else if (found->is_object() && it.value().is_object()) {
      merge_defaults_under(*found, it.value());
    }
  }
}

const Json& crop_record_defaults() {
  static const Json d = {{"id", ""}, {"stage", 0}, {"days_in_stage", 0}, {"watered", false}, {"regrowing", false}};
  return d;
}

const Json& machine_record_defaults() {
  static const Json d = {{"type", ""}, {"item_id", nullptr}, {"ticks_left", 0}, {"unit", "ticks"}};
  return d;
}

const Json& resident_record_defaults() {
  static const Json d = {{"id", ""},       {"source_id", ""},        {"name", "Dog"},          {"affection", 0},
                         {"fed_today", false}, {"walked_today", false}, {"petted_today", false}};
  return d;
}

std::int64_t migrate_record(Json& record) {
  // A record without a whole number under `v` counts as version 1 and so goes through every step
  // below.
  const std::int64_t version = json::whole_or(json::at(record, "v"), 1);
  if (version < 2) {
    const bool had_greenhouse = json::at(json::get_obj(record, "flags"), "greenhouse") == true ||
                                json::at(json::get_obj(json::get_obj(record, "farm"), "greenhouse"), "unlocked") == true;
    if (had_greenhouse) json::ensure_obj(record, "upgrades")["greenhouse_expansion"] = true;
  }
  if (version < 3) record["dialogue_recent"] = Json::object();
  if (version < 4) {
    Json& collections = json::ensure_obj(record, "collections");
    Json& notes = json::ensure_obj(collections, "notes");
    // Older builds had no notes, so anything found there is foreign; keep only what the
    // current rules accept, or every later save would be refused.
    Json kept = Json::object();
    for (auto it = notes.begin(); it != notes.end(); ++it) {
      const std::string& key = it.key();
      if ((key == "note_copper" || key == "note_iron" || key == "note_gold" || key == "note_deep") && it.value() == true) {
        kept[key] = true;
      }
    }
    notes = std::move(kept);
  }
  if (version < 5) {
    Json favourites = GameState::default_favourites(json::get_arr(record, "inventory"));
    // A pin copied from a stack the current rules would not accept as a pin stays empty.
    for (auto& ref : favourites) {
      if (!ref.is_object()) continue;
      const Json& quality = json::at(ref, "quality");
      const Json& source = json::at(ref, "src_crop");
      // A missing key passes, but a key present with null does not, hence the test for presence
      // beside the value.
      const bool quality_ok = !ref.contains("quality") || quality == "normal" || quality == "silver" || quality == "gold";
      const bool source_ok = !ref.contains("src_crop") || (source.is_string() && is_safe_id(source.get<std::string>()));
      if (!is_safe_id(ref["id"].get<std::string>()) || !quality_ok || !source_ok) ref = nullptr;
    }
    record["favourites"] = std::move(favourites);
  }
  if (version < 6) record["save_reason"] = "migration";
  if (version < 7) {
    record["scents"] = {{"active", ""}, {"carrying", ""}, {"resolved", Json::array()}, {"last_resolved_day", 0}};
    record["save_reason"] = "migration";
  }
  return version;
}

// The merge of the whole record reaches only keys that a fresh record has too, so crops, machines
// and dogs get their own defaults one by one.
std::int64_t backfill_defaults(Json& record, const ContentDb& content) {
  const std::string name = json::has(record, "name") ? json::as_text(record["name"]) : std::string("Pippo");
  const std::int64_t seed = json::whole_or(json::at(record, "rng_seed"), 0);
  const auto fresh = build_new_game_record(content, name, seed);
  merge_defaults_under(record, fresh.record);

  Json& farm = record["farm"];
  const auto merge_crops = [](Json& crops) {
    if (!crops.is_object()) return;
    for (auto& crop : crops) {
      if (crop.is_object()) merge_defaults_under(crop, crop_record_defaults());
    }
  };
  if (farm.is_object()) {
    if (farm.contains("crops")) merge_crops(farm["crops"]);
    if (farm.contains("greenhouse") && farm["greenhouse"].is_object() && farm["greenhouse"].contains("crops")) {
      merge_crops(farm["greenhouse"]["crops"]);
    }
  }
  if (record["machines"].is_object()) {
    for (auto& machine : record["machines"]) {
      if (!machine.is_object()) continue;
      // Jam pots always counted in days; only their unit went unwritten.
      if (machine.value("type", Json()) == "jam_pot" && !machine.contains("unit")) machine["unit"] = "days";
      // Comes after the unit is settled, because these defaults would write "ticks": a jam pot
      // with `ticks_left` 3 and no unit must end as 3 days, not 3 ticks.
      merge_defaults_under(machine, machine_record_defaults());
    }
  }
  if (record["residents"].is_object() && record["residents"].contains("dogs") && record["residents"]["dogs"].is_array()) {
    // The list is an array, which the fresh-record merge leaves whole, so the dogs in it are
    // filled here.
    for (auto& dog : record["residents"]["dogs"]) {
      if (dog.is_object()) merge_defaults_under(dog, resident_record_defaults());
    }
  }
  return seed;
}

void prune_board_history(Json& record) {
  if (!json::at(record, "board").is_object()) return;
  Json& board = record["board"];
  if (!json::at(board, "done").is_array()) return;
  // Both must match: a row from the same season a year earlier is dropped too.
  const Json& season = json::at(record, "season");
  const Json& year = json::at(record, "year");
  Json kept = Json::array();
  for (auto& entry : board["done"]) {
    if (entry.is_object() && json::at(entry, "season") == season && json::at(entry, "year") == year) kept.push_back(std::move(entry));
  }
  board["done"] = std::move(kept);
}

// Replaces `data`, the generator's state and `last_load_migrated`; import_base64 keeps copies of
// all three to put back when it refuses the result.
void GameState::apply_loaded(Json loaded) {
  data = std::move(loaded);
  if (!data.is_object()) data = Json::object();
  // Only the load's own fallback sets the recovery mark; a file or code never brings one.
  data.erase("_recovered_previous");
  const std::int64_t version = migrate_record(data);
  // Written only after the steps, which choose what to do from the old number.
  data["v"] = SAVE_VERSION;
  rng.set_state(backfill_defaults(data, content));

  if (data["run"].is_object()) data["run"]["sniff"] = nullptr;

  // Outside text decides these; the audio code expects a fraction.
  if (data["settings"].is_object()) {
    for (const char* key : {"music_volume", "sfx_volume"}) {
      Json& volume = data["settings"][key];
      // 1.7 becomes 1.0 and -0.2 becomes 0.0; a value that is no number is left alone.
      if (volume.is_number() && (volume.get<double>() < 0.0 || volume.get<double>() > 1.0)) {
        volume = std::clamp(volume.get<double>(), 0.0, 1.0);
      }
    }
  }

  prune_board_history(data);
  FarmRepair::repair_all(data, content, [this](const std::string& line) { log_warning(line); });

  if (data["flags"].is_object()) {
    Json& flags = data["flags"];
    // The queued follow-up stays only when the beat itself is recorded as true.
    if (json::at(flags, "day1_followup_queued") == true && json::at(flags, "day1_beat") != true) {
      flags.erase("day1_followup_queued");
    }
  }
  // save_game stores the generator's state under this key, so play goes on with the draws that
  // would have come next.
  rng.set_state(json::whole_or(json::at(data, "rng_seed"), 0));
  last_load_migrated = version < SAVE_VERSION;
}

}  // namespace loamridge
