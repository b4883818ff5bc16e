/*
 * Checks how a new game record is built and used: its field order, number kinds, starting goods,
 * seed and first weather, and then the farm snapshot taken from such a record. The state tests get
 * a GameState over its own in-memory storage and call new_game, which fills state.data and
 * state.rng. The builder and snapshot tests call build_new_game_record instead and work on the
 * record it returns. The content passed in decides between the built-in starting values and those
 * of the content.
 */
#include "record/game_state.hpp"

#include <gtest/gtest.h>

#include "platform/storage.hpp"
#include "record/calendar.hpp"

namespace loamridge {
namespace {

ContentDb small_content() {
  ContentDb db;
  // The bare 7 between the two villagers is not an object. The hearts check below expects it to be
  // passed over, with nana and anvil still in file order.
  db.data["crops"] = {{"meta", {{"startGold", 750}, {"day1Grant", {{"seed", "seed_turnip"}, {"qty", 5}}}}}};
  db.data["npcs"] = {{"npcs", Json::array({{{"id", "nana"}}, 7, {{"id", "anvil"}}})}};
  return db;
}

GameState make_state(const ContentDb& db) { return GameState(db, std::make_shared<MemoryStorage>()); }

TEST(NewGame, FieldsInOrderWithTheirKinds) {
  const ContentDb db;
  auto state = make_state(db);
  const Json& r = state.new_game();
  const std::vector<std::string> order = {
      "v", "save_reason", "name", "tint", "gold", "day", "season", "year", "weather", "next_weather",
      "energy_max", "energy", "hp", "pos", "inventory", "favourites", "pending_rewards", "tool_tiers",
      "tool_pending", "skills", "farm", "machines", "animals", "residents", "board", "scents",
      "shipped_today", "bundles", "wings", "hearts", "gifts_this_week", "gifted_today", "talked_today",
      "discovered_tastes", "heart_events_seen", "dialogue_recent", "mail", "forage", "mine", "upgrades",
      "flags", "stats", "collections", "settings", "rng_seed", "save_gen", "run"};
  // Walking the keys gives them in stored order, so a field added, dropped or moved in the record
  // fails here until the list is updated.
  std::vector<std::string> keys;
  for (auto it = r.begin(); it != r.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, order);

  // The kind is checked apart from the value, because 7 and 7.0 compare equal as JSON numbers.
  EXPECT_TRUE(r["v"].is_number_integer());
  EXPECT_EQ(r["v"], 7);
  EXPECT_EQ(r["gold"], 500);
  EXPECT_TRUE(r["pos"]["x"].is_number_float());
  EXPECT_DOUBLE_EQ(r["pos"]["y"].get<double>(), 316.8);
  EXPECT_TRUE(r["energy"].is_number_integer());
  EXPECT_TRUE(r["settings"]["music_volume"].is_number_float());
  EXPECT_TRUE(r["run"]["day_luck"].is_number_float());
  EXPECT_EQ(r["run"]["time_min"], 360);
  EXPECT_EQ(r["inventory"].size(), 5u);
  EXPECT_EQ(r["inventory"][4], (Json{{"id", "seed_pawsnip"}, {"qty", 15}}));
  EXPECT_EQ(r["favourites"][4], (Json{{"id", "seed_pawsnip"}}));
  EXPECT_EQ(r["farm"]["greenhouse"], (Json{{"unlocked", false}, {"crops", Json::object()}}));
}

TEST(NewGame, ContentGrantGoldAndVillagers) {
  const auto db = small_content();
  auto state = make_state(db);
  const Json& r = state.new_game();
  EXPECT_EQ(r["gold"], 750);
  // The grant takes the place of the default fifth stack, 15 of seed_pawsnip, and the favourite in
  // slot 4 follows it by id alone, without a quantity.
  EXPECT_EQ(r["inventory"][4], (Json{{"id", "seed_turnip"}, {"qty", 5}}));
  EXPECT_EQ(r["favourites"][4], (Json{{"id", "seed_turnip"}}));
  EXPECT_EQ(r["hearts"], (Json{{"nana", 0}, {"anvil", 0}}));
}

TEST(NewGame, SameNameGivesTheSameGameAndSeedOverridesTheName) {
  const ContentDb db;
  auto a = make_state(db);
  auto b = make_state(db);
  EXPECT_EQ(a.new_game(), b.new_game());
  EXPECT_EQ(a.rng, b.rng);
  EXPECT_EQ(a.data["rng_seed"], hash_string("Pippo|0|vozevoruvid"));

  auto c = make_state(db);
  c.new_game("Bramble", 42);
  EXPECT_EQ(c.data["name"], "Bramble");
  EXPECT_EQ(c.data["rng_seed"], 42);
  // A second generator with the same seed replays the weather roll. As both must end in the same
  // state, new_game may draw from c.rng for that roll and nothing else.
  Rng expected(42);
  EXPECT_EQ(c.data["next_weather"], Calendar::roll_weather(expected, "spring"));
  EXPECT_EQ(c.rng, expected);
}

TEST(NewGame, BuilderTouchesNoState) {
  const ContentDb db;
  auto state = make_state(db);
  const auto built = build_new_game_record(db, "Pippo", 9);
  EXPECT_TRUE(state.data.empty());
  EXPECT_EQ(built.record["rng_seed"], 9);
}

TEST(GameRecord, InitRunAndCollections) {
  const ContentDb db;
  auto state = make_state(db);
  state.new_game();
  state.data["run"]["day_luck"] = 0.07;
  state.data["run"]["sniff"] = {{"x", 1}};
  // init_run replaces the whole run, so the changed day_luck and the sniff object must both be
  // gone.
  state.init_run();
  EXPECT_EQ(state.data["run"], new_run_record());
  EXPECT_TRUE(state.data["run"]["sniff"].is_null());

  state.record_collection("fish", "fish_carp");
  state.record_collection("fish", "fish_carp");
  state.record_collection("trophies", "cup");
  EXPECT_EQ(state.data["collections"]["fish"]["fish_carp"], 2);
  EXPECT_EQ(state.data["collections"]["trophies"]["cup"], 1);
}

}  // namespace
}  // namespace loamridge

#include "record/snapshot.hpp"

namespace loamridge {
namespace {

TEST(FarmSnapshot, CopiesTheLayoutAndTheSetBuildingFlags) {
  const ContentDb db;
  Json record = build_new_game_record(db).record;
  record["farm"]["crops"]["3,7"] = {{"id", "crop_pawsnip"}};
  record["farm"]["greenhouse"]["unlocked"] = true;
  record["flags"] = {{"coop", true}, {"minecart", false}, {"bridge", true}};
  // The empty handle must come out as "?". Of the three flags only coop may pass: minecart is
  // false, and bridge is left out although it is true.
  const Json snap = build_farm_snapshot(record, "2026-12-31T01:00:00Z", "");
  EXPECT_EQ(snap["handle"], "?");
  EXPECT_EQ(snap["season"], "spring");
  EXPECT_EQ(snap["farm"]["crops"], record["farm"]["crops"]);
  EXPECT_EQ(snap["farm"]["greenhouse_unlocked"], true);
  EXPECT_EQ(snap["flags"], (Json{{"coop", true}}));
  EXPECT_TRUE(is_farm_snapshot(snap));
  EXPECT_EQ(build_farm_snapshot(record, "t", "bramble")["handle"], "bramble");
  EXPECT_FALSE(is_farm_snapshot({{"v", 2}, {"farm", Json::object()}, {"flags", Json::object()}}));
  EXPECT_FALSE(is_farm_snapshot({{"v", 1}, {"farm", Json::array()}, {"flags", Json::object()}}));
}

}  // namespace
}  // namespace loamridge
