/*
 * Builds the record a new farm starts from and installs it as the live game state.
 * build_new_game_record assembles everything from the content and a seed without touching a
 * GameState; new_game then takes over that record and its generator together, so the stored
 * rng_seed and the running generator belong to the same start. init_run replaces just the "run"
 * part, using the same new_run_record as a new game. The remaining code counts collected things
 * and sends warnings to the injected sink or the platform log.
 */
#include "record/game_state.hpp"

#include "platform/log.hpp"
#include "platform/storage.hpp"
#include "record/calendar.hpp"
#include "record/text_format.hpp"

namespace loamridge {

// A null part means nothing of that kind is going on: CollisionQuery, for one, reads a null mine
// or quarry as having no rocks. The empty "gone" object likewise means no decor has been cleared
// yet.
Json new_run_record() {
  Json run = Json::object();
  run["time_min"] = 360;
  run["can_charges"] = nullptr;
  run["fishing"] = nullptr;
  run["festival"] = nullptr;
  run["mine"] = nullptr;
  run["quarry"] = nullptr;
  run["entities"] = nullptr;
  run["day_luck"] = 0.0;
  run["surface"] = {{"damage", Json::object()}, {"gone", Json::object()}};
  run["sniff"] = nullptr;
  run["fx"] = Json::array();
  return run;
}

NewGameRecord build_new_game_record(const ContentDb& content, std::string_view name,
                                    std::optional<std::int64_t> seed) {
  const Json& meta = json::get_obj(content.section("crops"), "meta");
  const Json& grant = json::get_obj(meta, "day1Grant");
  const std::string grant_seed =
      json::has(grant, "seed") ? json::as_text(json::at(grant, "seed")) : std::string("seed_pawsnip");
  const std::int64_t grant_qty = json::whole_or(json::at(grant, "qty"), 15);

  const std::string hero(name);
  // Without a given seed the name decides it, so two new games under the same name start from the
  // same seed. An explicit seed of 0 is still used, because the test is for presence and not for
  // value.
  const std::int64_t start_seed =
      seed ? *seed : static_cast<std::int64_t>(hash_string(printf_text("%s|0|vozevoruvid", hero.c_str())));
  Rng rng(start_seed);

  Json hearts = Json::object();
  for (const auto& row : json::get_arr(content.section("npcs"), "npcs")) {
    // Rows that are not objects are skipped, and a repeated id ends up as a single entry.
    if (row.is_object()) hearts[json::as_text(json::at(row, "id"))] = 0;
  }

  Json bag = Json::array();
  for (const auto tool : TOOL_ITEM_IDS) bag.push_back({{"id", tool}, {"qty", 1}});
  bag.push_back({{"id", grant_seed}, {"qty", grant_qty}});

  Json r = Json::object();
  r["v"] = SAVE_VERSION;
  r["save_reason"] = "autosave";
  r["name"] = hero;
  r["tint"] = 0;
  r["gold"] = json::whole_or(json::at(meta, "startGold"), 500);
  r["day"] = 1;
  r["season"] = "spring";
  r["year"] = 1;
  r["weather"] = "sunny";
  r["next_weather"] = "sunny";  // rolled below, once the generator's first draw is due
  r["energy_max"] = ENERGY_MAX;
  r["energy"] = ENERGY_MAX;
  r["hp"] = HP_BASE;
  r["pos"] = {{"map", "farm"}, {"x", 368.0}, {"y", 316.8}};
  // Must run before the bag is moved into the record on the next line, since the defaults are
  // worked out from its stacks.
  Json favourites = GameState::default_favourites(bag);
  r["inventory"] = std::move(bag);
  r["favourites"] = std::move(favourites);
  r["pending_rewards"] = Json::array();
  r["tool_tiers"] = {{"hoe", 0}, {"can", 0}, {"axe", 0}, {"pick", 0}};
  r["tool_pending"] = nullptr;
  r["skills"] = {{"farming", {{"xp", 0}}}, {"mining", {{"xp", 0}}}, {"foraging", {{"xp", 0}}}, {"fishing", {{"xp", 0}}}};
  r["farm"] = {{"tilled", Json::object()},
               {"crops", Json::object()},
               {"placed", Json::object()},
               {"stranded_crops", Json::array()},
               {"greenhouse", {{"unlocked", false}, {"crops", Json::object()}}}};
  // Keyed by "x,y" tile text like farm.placed; the collision code looks a tile up in both.
  r["machines"] = Json::object();
  r["animals"] = {{"hens", Json::array()}, {"eggs", Json::array()}};
  r["residents"] = {{"dogs", Json::array()}, {"next_id", 1}};
  r["board"] = {{"week", 0}, {"open", Json::array()}, {"done", Json::array()}};
  r["scents"] = {{"active", ""}, {"carrying", ""}, {"resolved", Json::array()}, {"last_resolved_day", 0}};
  r["shipped_today"] = Json::array();
  r["bundles"] = Json::object();
  r["wings"] = {{"garden", false}, {"creek", false}, {"quarry", false}, {"hearth", false}};
  r["hearts"] = std::move(hearts);
  r["gifts_this_week"] = Json::object();
  r["gifted_today"] = Json::object();
  r["talked_today"] = Json::object();
  r["discovered_tastes"] = Json::object();
  r["heart_events_seen"] = Json::array();
  r["dialogue_recent"] = Json::object();
  r["mail"] = Json::array();
  r["forage"] = {{"spawns", Json::array()}};
  r["mine"] = {{"deepest_elevator", 0},
               {"ladder_pity", 0},
               {"geode_pity", {{"cracks_since_new", 0}}},
               {"milestones", Json::array()},
               {"spring_claims", Json::array()},
               {"active_run", nullptr}};
  r["upgrades"] = {{"backpack", false}, {"bed", false}, {"greenhouse_expansion", false}};
  r["flags"] = Json::object();
  r["stats"] = Json::object();
  r["collections"] = {{"crops", Json::object()}, {"fish", Json::object()}, {"forage", Json::object()}, {"notes", Json::object()}};
  r["settings"] = {{"music_volume", 0.8}, {"sfx_volume", 0.85}, {"reduced_motion", false}, {"large_text", false}};
  r["rng_seed"] = start_seed;
  r["save_gen"] = 0;
  r["run"] = new_run_record();

  r["next_weather"] = Calendar::roll_weather(rng, "spring");
  // The record keeps the starting seed, while the generator handed back is the one that has
  // already served the weather roll.
  return {std::move(r), rng};
}

GameState::GameState(const ContentDb& content_db)
    : GameState(content_db, std::make_shared<FileStorage>(user_data_dir())) {}

GameState::GameState(const ContentDb& content_db, std::shared_ptr<Storage> storage)
    : content(content_db), _storage(std::move(storage)) {}

GameState::~GameState() = default;

// The new record is complete before anything is assigned, so a failure while building leaves the
// old game in place. Only data and rng change here; the save-block fields keep their values. The
// returned reference is the live record, not a copy.
Json& GameState::new_game(std::string_view name, std::optional<std::int64_t> seed) {
  auto fresh = build_new_game_record(content, name, seed);
  data = std::move(fresh.record);
  rng = fresh.rng;
  return data;
}

void GameState::init_run() {
  if (!data.is_object()) data = Json::object();
  data["run"] = new_run_record();
}

void GameState::record_collection(std::string_view category, std::string_view id) {
  if (!data.is_object()) data = Json::object();
  Json& collections = json::ensure_obj(data, "collections");
  Json& bucket = json::ensure_obj(collections, category);
  Json& count = bucket[std::string(id)];
  // A new id starts as null, which counts as 0, so the first call stores 1 and the third stores 3.
  // A stored value that is not a whole number also restarts at 1.
  count = json::whole_or(count, 0) + 1;
}

void GameState::log_warning(const std::string& line) const {
  if (_log) {
    _log(line);
  } else {
    Log::warning(line);
  }
}

}  // namespace loamridge
