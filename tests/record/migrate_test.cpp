/*
 * Checks that saves of versions 1 to 7 load into a current, version 7 record, and that what comes
 * out can be saved again. Each fixture test writes JSON text to the in-memory disk, loads it
 * through GameState and inspects state.data. The older versions show which step applies up to
 * which version, while the version 7 cases cover the defaults and clean-up that any load gets. The
 * merge test calls merge_defaults_under directly, without a disk.
 */
#include "record/migrate.hpp"

#include <gtest/gtest.h>

#include "platform/storage.hpp"
#include "record/game_state.hpp"
#include "record/record_fixture.hpp"
#include "record/save.hpp"

namespace loamridge {
namespace {

struct LoadFixture : ::testing::Test {
  ContentDb db = testing::record_content();
  std::shared_ptr<MemoryStorage> disk = std::make_shared<MemoryStorage>();
  // Members are initialised in the order they are declared, so db and disk must stay above state,
  // which is built from them.
  GameState state{db, disk};

  // Returns a reference to state.data, not a copy. After a second load in the same test, the first
  // reference shows the new record, so check one result before loading the next.
  const Json& load(const std::string& text) {
    disk->put(std::string(SAVE_MAIN_FILE), text);
    // An empty result counts as a failed load. The expectation does not stop the test, but it
    // prints the save text that was refused.
    const Json r = state.load_game();
    EXPECT_FALSE(r.empty()) << text;
    return state.data;
  }
};

const Json DEFAULT_SCENTS = {{"active", ""}, {"carrying", ""}, {"resolved", Json::array()}, {"last_resolved_day", 0}};

TEST_F(LoadFixture, VersionOneSaveComesUpToDate) {
  const Json& r = load(R"({"v":1,"name":"Pippo","gold":120,"rng_seed":77,
    "inventory":[{"id":"tool_hoe","qty":1},{"id":"egg","qty":2},{"id":"seed_turnip","qty":3}],
    "favourites":"anything","dialogue_recent":{"Not Safe":[1,1]},"scents":{"junk":true},
    "farm":{"greenhouse":{"unlocked":true,"crops":{}}},
    "machines":{"3,3":{"type":"jam_pot","item_id":"berry","ticks_left":2},"4,3":{"type":"furnace"}}})");
  EXPECT_EQ(r["v"], 7);
  // The save has no upgrades at all; the expansion is inferred from the unlocked greenhouse in its
  // farm.
  EXPECT_EQ(r["upgrades"]["greenhouse_expansion"], true);
  EXPECT_EQ(r["dialogue_recent"], Json::object());
  EXPECT_EQ(r["collections"]["notes"], Json::object());
  // Favourites are rebuilt from the inventory by fixed slot, not by inventory position: the hoe
  // goes to slot 0 and the seed, third in the inventory, to slot 4. The egg gets no slot, and the
  // text stored under favourites is dropped.
  EXPECT_EQ(r["favourites"], Json::array({{{"id", "tool_hoe"}}, nullptr, nullptr, nullptr, {{"id", "seed_turnip"}}}));
  EXPECT_EQ(r["scents"], DEFAULT_SCENTS);
  EXPECT_EQ(r["save_reason"], "migration");
  // Neither machine has a unit in the save, so it is filled in by type: days for the jam_pot,
  // ticks for the furnace.
  EXPECT_EQ(r["machines"]["3,3"]["unit"], "days");
  EXPECT_EQ(r["machines"]["4,3"]["unit"], "ticks");
  EXPECT_TRUE(r["machines"]["4,3"]["item_id"].is_null());
  EXPECT_EQ(r["gold"], 120);
  // Equal generators mean that loading seeds from rng_seed and leaves no draw behind.
  EXPECT_EQ(state.rng, Rng(77));
  EXPECT_TRUE(state.last_load_migrated);
}

// The greenhouse upgrade is only inferred for saves older than version 2.
TEST_F(LoadFixture, VersionTwoWithTheGreenhouseFlag) {
  const Json& r = load(R"({"v":2,"flags":{"greenhouse":true},"dialogue_recent":{"nana":["a"]},
    "collections":{"crops":{"pawsnip":4}},"inventory":[{"id":"tool_can","qty":1}],"save_reason":"sleep"})");
  EXPECT_EQ(r["upgrades"]["greenhouse_expansion"], false);
  // Recent dialogue is emptied even when it is well formed, as here; from version 3 on it is kept.
  EXPECT_EQ(r["dialogue_recent"], Json::object());
  EXPECT_EQ(r["collections"]["notes"], Json::object());
  EXPECT_EQ(r["collections"]["crops"]["pawsnip"], 4);
  EXPECT_EQ(r["favourites"], Json::array({nullptr, {{"id", "tool_can"}}, nullptr, nullptr, nullptr}));
  EXPECT_EQ(r["scents"], DEFAULT_SCENTS);
  EXPECT_EQ(r["save_reason"], "migration");
  EXPECT_TRUE(state.last_load_migrated);
}

TEST_F(LoadFixture, VersionThreeKeepsDialogueAndGainsNotes) {
  const Json& r = load(R"({"v":3,"dialogue_recent":{"nana":["a","b"]},"inventory":[]})");
  EXPECT_EQ(r["dialogue_recent"], (Json{{"nana", {"a", "b"}}}));
  EXPECT_EQ(r["collections"]["notes"], Json::object());
  EXPECT_FALSE(r["upgrades"]["greenhouse_expansion"].get<bool>());
}

TEST_F(LoadFixture, VersionFourRebuildsFavouritesAndKeepsNotes) {
  const Json& r = load(R"({"v":4,"collections":{"notes":{"note_iron":true}},"inventory":[{"id":"tool_axe","qty":1}],
    "favourites":[{"id":"tool_axe"},{"id":"tool_axe"}]})");
  EXPECT_EQ(r["collections"]["notes"], (Json{{"note_iron", true}}));
  // The saved list held the axe in slots 0 and 1. The rebuilt one has it once, in slot 2, which
  // shows that version 4 favourites are not carried over.
  EXPECT_EQ(r["favourites"], Json::array({nullptr, nullptr, {{"id", "tool_axe"}}, nullptr, nullptr}));
}

TEST_F(LoadFixture, VersionFiveKeepsFavouritesAndMarksTheReason) {
  const Json& r = load(R"({"v":5,"favourites":[null,null,null,null,{"id":"egg"}],"save_reason":"whatever"})");
  // An egg would get no slot in a rebuild, so finding it in slot 4 proves that the saved list was
  // kept.
  EXPECT_EQ(r["favourites"][4], (Json{{"id", "egg"}}));
  EXPECT_EQ(r["save_reason"], "migration");
}

TEST_F(LoadFixture, VersionSixLosesItsScentProgress) {
  const Json& r = load(R"({"v":6,"save_reason":"quit","scents":{"active":"case_1","carrying":"","resolved":["case_2"],"last_resolved_day":3}})");
  EXPECT_EQ(r["scents"], DEFAULT_SCENTS);
  EXPECT_EQ(r["save_reason"], "migration");
  EXPECT_TRUE(state.last_load_migrated);
}

TEST_F(LoadFixture, VersionSevenGainsMissingDefaultsOnly) {
  const Json& r = load(R"({"v":7,"save_reason":"quit","gold":42,"settings":{"music_volume":0.1},
    "run":{"time_min":700,"sniff":{"x":1}},"hearts":{"nana":300},"pos":{"map":"town","x":10,"y":12.5}})");
  EXPECT_FALSE(state.last_load_migrated);
  EXPECT_EQ(r["save_reason"], "quit");
  EXPECT_EQ(r["settings"], (Json{{"music_volume", 0.1}, {"sfx_volume", 0.85}, {"reduced_motion", false}, {"large_text", false}}));
  EXPECT_EQ(r["run"]["time_min"], 700);
  EXPECT_EQ(r["run"]["surface"], (Json{{"damage", Json::object()}, {"gone", Json::object()}}));
  // The rest of the saved run survives, such as time_min at 700, but sniff is set to null on load
  // even though the save held an object.
  EXPECT_TRUE(r["run"]["sniff"].is_null());
  // Villagers come from the content, so anvil is added at 0 while nana keeps her 300.
  EXPECT_EQ(r["hearts"], (Json{{"nana", 300}, {"anvil", 0}}));
  EXPECT_TRUE(r["pos"]["x"].is_number_integer());  // a saved value keeps its own kind
  EXPECT_EQ(r["inventory"].size(), 5u);
}

TEST_F(LoadFixture, DogsAndCropsGetTheirRecordDefaults) {
  const Json& r = load(R"({"v":7,"residents":{"dogs":[{"id":"r1","source_id":"dog_0"}]},
    "farm":{"crops":{"1,1":{"id":"crop_pawsnip","stage":2}},"greenhouse":{"crops":{"0,0":{"id":"crop_melon"}}}}})");
  EXPECT_EQ(r["residents"]["dogs"][0],
            (Json{{"id", "r1"}, {"source_id", "dog_0"}, {"name", "Dog"}, {"affection", 0}, {"fed_today", false},
                  {"walked_today", false}, {"petted_today", false}}));
  EXPECT_EQ(r["residents"]["next_id"], 1);
  EXPECT_EQ(r["farm"]["crops"]["1,1"],
            (Json{{"id", "crop_pawsnip"}, {"stage", 2}, {"days_in_stage", 0}, {"watered", false}, {"regrowing", false}}));
  EXPECT_EQ(r["farm"]["greenhouse"]["crops"]["0,0"]["stage"], 0);
}

TEST_F(LoadFixture, BoardHistoryKeepsOnlyThisSeason) {
  const Json& r = load(R"({"v":7,"season":"summer","year":2,"board":{"done":[
    {"id":"req_1","season":"summer","year":2},{"id":"req_2","season":"spring","year":2},
    {"id":"req_3","season":"summer","year":1}]}})");
  // An entry stays only if season and year both match the record: req_2 fails on the season and
  // req_3 on the year.
  EXPECT_EQ(r["board"]["done"], Json::array({{{"id", "req_1"}, {"season", "summer"}, {"year", 2}}}));
  EXPECT_EQ(r["board"]["week"], 0);
}

TEST_F(LoadFixture, UnfinishedDayOneFollowUpIsOfferedAgain) {
  const Json& r = load(R"({"v":7,"flags":{"day1_followup_queued":true,"other":true}})");
  // The queued flag is dropped while day1_beat is missing. With day1_beat set, as in the second
  // save, it stays.
  EXPECT_FALSE(r["flags"].contains("day1_followup_queued"));
  EXPECT_EQ(r["flags"]["other"], true);
  const Json& done = load(R"({"v":7,"flags":{"day1_followup_queued":true,"day1_beat":true}})");
  EXPECT_EQ(done["flags"]["day1_followup_queued"], true);
}

TEST(MergeDefaults, AddsWhatIsMissingAndKeepsEverythingElse) {
  Json loaded = {{"b", {{"x", 1}}}, {"list", {1}}, {"kind", "text"}, {"keep", nullptr}};
  const Json defaults = {{"a", 1}, {"b", {{"y", 2}, {"x", 9}}}, {"list", {4, 5}}, {"kind", {{"o", 1}}}, {"keep", 3}};
  merge_defaults_under(loaded, defaults);
  // Objects merge key by key, and a loaded value wins: x stays 1, not 9. A list is kept whole, a
  // null counts as present, and text is not replaced by an object default.
  EXPECT_EQ(json::dump_sorted(loaded), R"({"a":1,"b":{"x":1,"y":2},"keep":null,"kind":"text","list":[1]})");
  // The sorted dump hides key order, so it is checked here: loaded keys keep their places and the
  // added one goes last.
  std::vector<std::string> order;
  for (auto it = loaded.begin(); it != loaded.end(); ++it) order.push_back(it.key());
  EXPECT_EQ(order, (std::vector<std::string>{"b", "list", "kind", "keep", "a"}));
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// Whatever an older save carried, once it loads the next save must be accepted.
TEST_F(LoadFixture, OlderSavesWithForeignValuesStillSave) {
  const Json& notes = load(R"({"v":3,"collections":{"notes":{"note_iron":true,"note_tin":true,"note_gold":1}}})");
  // note_gold is dropped, being 1 and not true, and so is note_tin although it is true. Only
  // note_iron remains.
  EXPECT_EQ(notes["collections"]["notes"], (Json{{"note_iron", true}}));
  EXPECT_TRUE(state.save_game("migration"));

  const Json& pins = load(R"({"v":4,"inventory":[{"id":"tool_hoe","qty":1,"quality":"shiny"},{"id":"seed_a","qty":1,"src_crop":"Bad Crop"}]})");
  // A hoe and a seed would normally fill slots 0 and 4. With a quality of "shiny" and a src_crop
  // of "Bad Crop", neither is pinned.
  EXPECT_EQ(pins["favourites"], Json::array({nullptr, nullptr, nullptr, nullptr, nullptr}));
  EXPECT_TRUE(state.save_game("migration"));

  // At the top of its range the generation stays there, and the save is still accepted.
  const Json& gen = load(R"({"v":7,"save_gen":9007199254740992})");
  // The number is 2^53, above which a double can no longer hold every integer.
  EXPECT_EQ(gen["save_gen"], 9007199254740992LL);
  EXPECT_TRUE(state.save_game("menu"));
  EXPECT_EQ(state.data["save_gen"], 9007199254740992LL);
}

}  // namespace
}  // namespace loamridge
