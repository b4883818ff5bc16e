// The USE chain through the real controller on the headless driver: item × tile × map → the
// line, the sounds, the record and the save; the order of floats, the save and banners; a
// second press inside a stroke; key repeats under a dialogue.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "record/save.hpp"
#include "sim/rules.hpp"
#include "support/game_fixture.hpp"
#include "support/play_walk.hpp"
#include "support/saved_play.hpp"
#include "ui/text.hpp"

namespace loamridge {
namespace {

using testing::face;
using testing::tile_stand_point;

// Presses USE in the running game and compares the status line, sounds, record and saves with what
// the rules promise. The first test is a table: each row edits a saved farm before it is
// continued, stands the hero beside a tile, selects a slot and presses once. The other tests look
// inside a single press: what is on screen while the save is written, what a second press does
// during the stroke, and what key repeats do under a dialogue. Expected lines go through the same
// voice normalising as the text on the HUD, so the tables can hold plain wording.
std::string voiced(const std::string& text) { return normalize_voice_text(text); }
std::string status(PlayDriver& d) { return d.controller().hud()->status_text(); }

// The sounds from the `from`-th on, footsteps left out.
std::vector<std::string> sounds_since(PlayDriver& d, std::size_t from) {
  // The caller passes the number of sounds heard before the action, which is also the index of the
  // first new one; if nothing was added, the result is empty.
  std::vector<std::string> out;
  const auto all = d.sounds();
  for (std::size_t i = from; i < all.size(); ++i)
    if (all[i] != "step") out.push_back(all[i]);
  return out;
}

// Puts the stack in the bag and pins it to the fifth slot.
void pin_fifth(Json& r, const Json& stack) {
  r["inventory"].push_back(stack);
  // The reference is made from the stack now in the bag, so the push has to come first. Index 4 is
  // the slot that Key::num_5 selects.
  r["favourites"][4] = GameState::favourite_ref(r["inventory"].back());
}

void stand_at(Json& r, const std::string& map, TilePos t) {
  // The record keeps the hero's place in pixels, so the tile is turned into its standing point.
  // The edit is made before the farm is loaded, which is what puts the hero there.
  const PixelPos p = tile_stand_point(t);
  r["pos"] = {{"map", map}, {"x", p.x}, {"y", p.y}};
}

Json quarry_rock(TilePos t, int hits_taken) {
  // The hits already taken decide what the next blow does: the table uses 0 for a rock that cracks
  // and 99 for one that breaks.
  return {{"x", t.x}, {"y", t.y}, {"band", "iron"}, {"hits_taken", hits_taken}, {"broken", false}};
}

int count_of(const Json& record, const std::string& id) {
  int n = 0;
  // One item can lie in several stacks, so the quantities are added up; an item that is not in the
  // bag counts as 0.
  for (const Json& s : record["inventory"])
    if (json::get_str(s, "id") == id) n += static_cast<int>(json::get_int(s, "qty"));
  return n;
}

TEST(UseChain, ItemTileAndMapGiveTheLineSoundsRecordAndSave) {
  constexpr TilePos PLOT{15, 12};  // free tillable soil
  const std::string plot = Rules::tile_key(PLOT.x, PLOT.y);
  // One row of the table. The hero starts on stand, and facing must make target the tile in front.
  // A null setup leaves the saved farm as it is, and a null check adds nothing to the common ones.
  // The saves flag picks between two sets of checks: one new autosave, or no save and an unchanged
  // record.
  struct Case {
    const char* name;
    std::string map;
    TilePos stand;
    Key facing;
    TilePos target;
    Key slot;
    std::function<void(Json&)> setup;
    std::string line;
    std::vector<std::string> sounds;
    bool saves;
    std::function<void(PlayDriver&)> check;
  };
  const auto scarecrow = [](Json& r) { pin_fifth(r, {{"id", "scarecrow"}, {"qty", 1}}); };
  const auto pick_at_smithy = [](Json& r) { r["tool_pending"] = {{"tool", "pick"}, {"days_left", 2}}; };
  const Case cases[] = {
      // The can refills at water on any map.
      {"the empty can at the farm pond", "farm", {6, 18}, Key::down, {6, 19}, Key::num_2,
       [](Json& r) { r["run"]["can_charges"] = 0; }, "Watering can refilled.", {"water"}, true,
       [](PlayDriver& d) { EXPECT_GT(json::get_int(d.record()["run"], "can_charges"), 0); }},
      {"the empty can at the town pond", "town", {33, 28}, Key::down, {33, 29}, Key::num_2,
       [](Json& r) { r["run"]["can_charges"] = 0; }, "Watering can refilled.", {"water"}, true,
       [](PlayDriver& d) { EXPECT_GT(json::get_int(d.record()["run"], "can_charges"), 0); }},
      // The quarry's rocks take the pickaxe first; a miss goes on to the surface hit.
      {"a quarry rock cracks", "mine", {12, 14}, Key::up, {12, 13}, Key::num_4,
       [](Json& r) { r["run"]["quarry"] = {{"rocks", Json::array({quarry_rock({12, 13}, 0)})}}; },
       "The quarry rock cracks.", {"crack"}, true,
       [](PlayDriver& d) {
         const Json& rock = d.record()["run"]["quarry"]["rocks"][0];
         // The blow is counted on the rock's own entry in the record, from 0 to 1, and the rock
         // stays whole.
         EXPECT_EQ(rock["hits_taken"], 1);
         EXPECT_FALSE(json::get_bool(rock, "broken"));
       }},
      {"a quarry rock breaks", "mine", {12, 14}, Key::up, {12, 13}, Key::num_4,
       [](Json& r) { r["run"]["quarry"] = {{"rocks", Json::array({quarry_rock({12, 13}, 99)})}}; },
       "Quarry rock broken.", {"crack"}, true,
       [](PlayDriver& d) {
         // With 99 hits behind it the rock gives way at the next one, and mining experience is
         // checked on this break.
         EXPECT_TRUE(json::get_bool(d.record()["run"]["quarry"]["rocks"][0], "broken"));
         EXPECT_GT(json::get_int(d.record()["skills"]["mining"], "xp"), 0);
       }},
      {"a quarry miss on bare floor reaches the surface hit", "mine", {12, 14}, Key::up, {12, 13}, Key::num_4,
       [](Json& r) { r["run"]["quarry"] = {{"rocks", Json::array({quarry_rock({5, 5}, 0)})}}; },
       "Nothing here needs the pickaxe.", {"error"}, false,
       [](PlayDriver& d) { EXPECT_EQ(d.record()["run"]["quarry"]["rocks"][0]["hits_taken"], 0); }},
      {"a quarry miss on the hub's decor rock chips it", "mine", {8, 13}, Key::up, {8, 12}, Key::num_4,
       [](Json& r) { r["run"]["quarry"] = {{"rocks", Json::array({quarry_rock({5, 5}, 0)})}}; },
       "Pick · 1 hits left.", {"crack"}, true,
       [](PlayDriver& d) {
         // The listed quarry rock is at 5, 5 and the blow lands at 8, 12, so the damage must go to
         // the surface's own table and leave the quarry's count at 0.
         EXPECT_EQ(d.record()["run"]["quarry"]["rocks"][0]["hits_taken"], 0);
         EXPECT_FALSE(d.record()["run"]["surface"]["damage"].empty());
       }},
      // The axe and the pickaxe refuse in their own words.
      {"the axe on open soil", "farm", {15, 11}, Key::down, PLOT, Key::num_3, nullptr, "Nothing here needs the axe.",
       {"error"}, false, nullptr},
      {"the axe on a rock", "farm", {8, 16}, Key::down, {8, 17}, Key::num_3, nullptr, "Nothing here needs the axe.",
       {"error"}, false, nullptr},
      {"the axe at the smithy", "farm", {5, 15}, Key::down, {5, 16}, Key::num_3,
       [](Json& r) { r["tool_pending"] = {{"tool", "axe"}, {"days_left", 2}}; }, "The Axe is being upgraded.", {"error"},
       false, [](PlayDriver& d) { EXPECT_TRUE(d.record()["run"]["surface"]["damage"].empty()); }},
      {"the pickaxe on open soil", "farm", {15, 11}, Key::down, PLOT, Key::num_4, nullptr,
       "Nothing here needs the pickaxe.", {"error"}, false, nullptr},
      {"the pickaxe at the smithy", "farm", {8, 16}, Key::down, {8, 17}, Key::num_4, pick_at_smithy,
       "The Pickaxe is being upgraded.", {"error"}, false, nullptr},
      {"the pickaxe at the smithy by a quarry rock", "mine", {12, 14}, Key::up, {12, 13}, Key::num_4,
       [&](Json& r) {
         // A quarry rock is in reach but the pickaxe is away, so its hit count must stay 0. The
         // line is the plain refusal, unlike the upgrade line given at the farm's rock.
         pick_at_smithy(r);
         r["run"]["quarry"] = {{"rocks", Json::array({quarry_rock({12, 13}, 0)})}};
       },
       "Nothing here needs the pickaxe.", {"error"}, false,
       [](PlayDriver& d) { EXPECT_EQ(d.record()["run"]["quarry"]["rocks"][0]["hits_taken"], 0); }},
      // Placing: the three outcomes.
      {"a scarecrow on free soil", "farm", {15, 11}, Key::down, PLOT, Key::num_5, scarecrow, "Placed Scarecrow.",
       {"scoop"}, true,
       [=](PlayDriver& d) {
         EXPECT_EQ(d.record()["farm"]["placed"][plot]["type"], "scarecrow");
         EXPECT_EQ(count_of(d.record(), "scarecrow"), 0);
         EXPECT_EQ(d.controller().selected_slot(), 0) << "the last one placed moves the selection to the hoe";
       }},
      {"a jam pot on free soil", "farm", {15, 11}, Key::down, PLOT, Key::num_5,
       [](Json& r) { pin_fifth(r, {{"id", "jam_pot"}, {"qty", 2}}); }, "Placed Jam Pot.", {"scoop"}, true,
       [=](PlayDriver& d) {
         // A jam pot is filed under machines, while the scarecrow goes under the farm's placed
         // things; both use the tile's key. Two in the bag less one placed leaves 1.
         EXPECT_EQ(d.record()["machines"][plot]["type"], "jam_pot");
         EXPECT_EQ(count_of(d.record(), "jam_pot"), 1);
         EXPECT_EQ(d.controller().selected_slot(), 4) << "one of two placed keeps the selection";
       }},
      {"a scarecrow on tilled soil", "farm", {15, 11}, Key::down, PLOT, Key::num_5,
       [=](Json& r) {
         scarecrow(r);
         // The soil itself is free, but a tilled plot counts as taken: nothing is placed and the
         // scarecrow stays in the bag.
         r["farm"]["tilled"][plot] = true;
       },
       "That tile is occupied.", {"error"}, false,
       [=](PlayDriver& d) {
         EXPECT_FALSE(d.record()["farm"]["placed"].contains(plot));
         EXPECT_EQ(count_of(d.record(), "scarecrow"), 1);
       }},
      {"a scarecrow into the pond", "farm", {6, 18}, Key::down, {6, 19}, Key::num_5, scarecrow, "That tile is occupied.",
       {"error"}, false, [](PlayDriver& d) { EXPECT_EQ(count_of(d.record(), "scarecrow"), 1); }},
      {"a scarecrow in town", "town", {28, 24}, Key::down, {28, 25}, Key::num_5, scarecrow,
       "That item can only be placed on the farm.", {"error"}, false,
       [](PlayDriver& d) { EXPECT_EQ(count_of(d.record(), "scarecrow"), 1); }},
  };
  for (const Case& k : cases) {
    // Each row continues a farm of its own, so damage, placed things and spent items never reach
    // the next row.
    auto d = testing::continue_saved_farm([&](Json& r) {
      stand_at(r, k.map, k.stand);
      if (k.setup) k.setup(r);
    });
    ASSERT_NE(d, nullptr) << k.name;
    GameController& c = d->controller();
    ASSERT_EQ(c.world()->map_id(), k.map) << k.name;
    face(*d, k.facing);
    // Checks the row itself: on a wrong map or tile the expected line would be compared with the
    // result of some other action.
    ASSERT_EQ(c.hero()->target_tile(), k.target) << k.name;
    d->press(k.slot);
    // A full copy, taken after the slot is selected and before USE, so the comparisons below cover
    // just the press.
    const Json before = d->record();
    const std::size_t saves = c.save_calls().size();
    const std::size_t sounds = d->sounds().size();
    d->press(Key::c);
    d->wait(0.4);
    EXPECT_EQ(status(*d), voiced(k.line)) << k.name;
    EXPECT_EQ(sounds_since(*d, sounds), k.sounds) << k.name;
    if (k.saves) {
      ASSERT_EQ(c.save_calls().size(), saves + 1) << k.name;
      EXPECT_EQ(c.save_calls().back().reason, "autosave") << k.name;
      // Reads the inventory back from the file, which shows that the save was written after the
      // item was used up and not before.
      EXPECT_EQ(Json::parse(*d->saved_file())["inventory"], d->record()["inventory"]) << k.name;
    } else {
      EXPECT_EQ(c.save_calls().size(), saves) << k.name;
      EXPECT_EQ(d->record()["inventory"], before["inventory"]) << k.name;
      EXPECT_EQ(d->record()["farm"], before["farm"]) << k.name;
      // This part of the record also holds the clock, so a longer wait above, with the time moving
      // on, would break the comparison.
      EXPECT_EQ(d->record()["run"], before["run"]) << k.name;
    }
    if (k.check) k.check(*d);
  }
}

// Storage that runs a look at the game the moment a save's file is put in place.
class WatchedStorage : public MemoryStorage {
 public:
  std::function<void()> on_save;
  bool rename(std::string_view from, std::string_view to) override {
    // A save writes a temporary file and then renames it into place. The hook runs just before
    // that rename, so it sees the game as it is while the save is being finished. With no hook
    // set, the storage acts like its base.
    if (from == SAVE_TEMP_FILE && on_save) on_save();
    return MemoryStorage::rename(from, to);
  }
};

// A harvest that levels farming up: its float is up when the save is written, its banner not yet.
TEST(UseChain, AHarvestShowsItsFloatBeforeTheSaveAndItsBannerAfter) {
  constexpr TilePos PLOT{15, 12};
  auto storage = std::make_shared<WatchedStorage>();
  {
    // This state lives only inside the block: it writes the save and is gone before the driver
    // continues the farm from the same storage.
    GameState g(testing::shipped_content(), storage);
    g.new_game("Pippo", 11);
    g.data["flags"]["day1_intro"] = true;
    g.data["flags"]["day1_beat"] = true;
    g.data["flags"]["first_watered_crop"] = true;
    g.data["skills"]["farming"]["xp"] = 99;  // one short of the first level
    const std::string key = Rules::tile_key(PLOT.x, PLOT.y);
    g.data["farm"]["tilled"][key] = true;
    g.data["farm"]["crops"][key] = {{"id", "pawsnip"}, {"stage", 4}, {"days_in_stage", 0}, {"watered", false}, {"regrowing", false}};
    stand_at(g.data, "farm", {15, 11});
    ASSERT_TRUE(g.save_game("autosave"));
  }
  PlayDriverOptions o;
  o.content = &testing::shipped_content();
  o.storage = storage;
  PlayDriver d(o);
  d.press(Key::enter);
  d.finish_dialogue();
  GameController& c = d.controller();
  face(d, Key::down);
  ASSERT_EQ(c.hero()->target_tile(), PLOT);
  int saves = 0;
  // Both flags start at the value that fails, so a hook that never runs can't pass for a good
  // order.
  bool float_at_save = false, banner_at_save = true;
  // Set after the farm has been continued, so a save made on the way in would not be counted.
  storage->on_save = [&] {
    ++saves;
    for (const XpFloat& f : c.feedback()->xp_float_state()) float_at_save |= f.skill == "farming" && f.amount > 0;
    banner_at_save = c.hud()->levelup_banner_active();
  };
  // No frame follows the key press, so the harvest, the save and the banner must all happen while
  // the press is handled.
  d.key_down(Key::c);
  // The hook holds references to the counter and flags above, which are destroyed before the
  // driver; clearing it keeps a later save from touching them.
  storage->on_save = nullptr;
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(float_at_save);
  EXPECT_FALSE(banner_at_save);
  EXPECT_TRUE(c.hud()->levelup_banner_active());
  EXPECT_GE(json::get_int(d.record()["skills"]["farming"], "xp"), 100);
}

// After the contact frame has tilled the plot and the seeds are selected, a press before the
// stroke ends does nothing; the next after it plants.
TEST(UseChain, ASecondPressInsideTheStrokeIsIgnored) {
  constexpr TilePos PLOT{15, 12};
  const std::string key = Rules::tile_key(PLOT.x, PLOT.y);
  auto d = testing::continue_saved_farm([](Json& r) { stand_at(r, "farm", {15, 11}); });
  ASSERT_NE(d, nullptr);
  GameController& c = d->controller();
  face(*d, Key::down);
  ASSERT_EQ(c.hero()->target_tile(), PLOT);
  d->press(Key::num_1);
  d->key_down(Key::c);
  d->frame();
  d->key_up(Key::c);
  // Stops on the very frame that tills the plot, with 30 frames as the limit. Waiting a fixed time
  // could run past the end of the stroke and leave nothing to test.
  for (int i = 0; i < 30 && !json::has(d->record()["farm"]["tilled"], key); ++i) d->frame();
  ASSERT_TRUE(json::has(d->record()["farm"]["tilled"], key));
  ASSERT_TRUE(c.tool_action_in_progress());
  d->press(Key::num_5);  // the seeds
  const std::size_t saves = c.save_calls().size();
  d->key_down(Key::c);
  // Checked again because selecting the seeds may have used up part of the stroke.
  ASSERT_TRUE(c.tool_action_in_progress()) << "the press landed inside the stroke";
  d->frame();
  d->key_up(Key::c);
  EXPECT_FALSE(d->record()["farm"]["crops"].contains(key));
  EXPECT_EQ(c.save_calls().size(), saves);
  d->wait(0.4);
  ASSERT_FALSE(c.tool_action_in_progress());
  d->press(Key::c);
  EXPECT_TRUE(d->record()["farm"]["crops"][key].is_object());
  // The count was taken after the tilling, so planting must add exactly one save and the ignored
  // press none.
  EXPECT_EQ(c.save_calls().size(), saves + 1);
}

// A held key's automatic repeats under a dialogue neither advance it nor reach the hero; the
// first real press does advance it.
TEST(UseChain, KeyRepeatsUnderADialogueDoNothing) {
  for (const Key k : {Key::c, Key::space, Key::x, Key::enter}) {
    PlayDriverOptions o;
    o.content = &testing::shipped_content();
    PlayDriver d(o);
    d.press(Key::enter);  // NEW FARM: the day-one intro is up
    GameController& c = d.controller();
    ASSERT_TRUE(c._dialogue_is_open());
    const std::size_t index = c.dialogue_index();
    const std::string text = c.hud()->dialogue_text();
    const Json farm = d.record()["farm"];
    for (int i = 0; i < 5; ++i) {
      // Sends the repeat with no real press before it, as when a key held since before the
      // dialogue goes on repeating.
      d.send(InputEvent::key_event(k, true, /*echo=*/true));
      d.frame();
    }
    EXPECT_EQ(c.dialogue_index(), index) << key_name(k);
    EXPECT_EQ(c.hud()->dialogue_text(), text) << key_name(k);
    EXPECT_FALSE(c.tool_action_in_progress()) << key_name(k);
    EXPECT_EQ(d.record()["farm"], farm) << key_name(k);
    // Lets go first, so the press that follows counts as a new one and not as another repeat.
    d.key_up(k);
    d.press(k);
    // An advance may show as a new index or as new text, so either change is accepted.
    EXPECT_TRUE(c.dialogue_index() != index || c.hud()->dialogue_text() != text) << key_name(k) << ": a real press advances";
  }
}

}  // namespace
}  // namespace loamridge
