// TALK through the real controller: one row per answer of the chain on a shipped map with a
// small change to a new farm's record, checking the line, the record, the save and the sound;
// then the first-match cases, and every verb dropped under the sleep curtain.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "sim/economy.hpp"
#include "sim/rules.hpp"
#include "support/game_fixture.hpp"
#include "support/prompt_rig.hpp"
#include "ui/text.hpp"

namespace loamridge {
namespace {

using testing::tile_foot;

// Presses TALK on a hero placed at a chosen tile and facing, then compares what changed. Nearly
// every case builds a fresh Rig, places the hero, edits the record and calls talk(), which returns
// the HUD line along with the saves and sounds that this press alone added. Tables cover the
// answers that differ only in data, and separate tests cover order: which answer wins when two
// could apply. The curtain tests go through real keys and taps instead, because there the input
// itself must be ignored. Directions are unit vectors with y growing downwards.
const Vec2 UP{0, -1}, DOWN{0, 1}, LEFT{-1, 0}, RIGHT{1, 0};

// A new farm past its opening lines, the villagers' layer emptied.
struct Rig : testing::PromptRig {
  using PromptRig::PromptRig;
  std::string status() { return c.hud()->status_text(); }
};

// The line is whatever the HUD shows after the press, even if an earlier action wrote it. The
// saves and sounds belong to this press only, and last_save stays empty when it saved nothing.
struct Outcome {
  std::string status;
  std::size_t saves = 0;
  std::string last_save;
  std::vector<std::string> sounds;
};

// Calls the controller directly, so no frame passes between the press and the reading. Both logs
// are measured first and only the growth is kept: 3 sounds before and 5 after leave the last 2 in
// the outcome.
Outcome talk(Rig& rig) {
  const std::size_t saves = rig.c.save_calls().size();
  const std::size_t sounds = rig.d.sounds().size();
  rig.c._interact();
  Outcome o;
  o.status = rig.status();
  o.saves = rig.c.save_calls().size() - saves;
  if (o.saves > 0) o.last_save = rig.c.save_calls().back().reason;
  const auto all = rig.d.sounds();
  o.sounds.assign(all.begin() + static_cast<std::ptrdiff_t>(sounds), all.end());
  return o;
}

bool played(const Outcome& o, const std::string& sound) {
  return std::find(o.sounds.begin(), o.sounds.end(), sound) != o.sounds.end();
}

// Takes up room in two steps. Fillers with distinct ids, which can't stack together, bring the bag
// to 40 entries: a bag of 5 gets 35 of them. Wood is then added until the game itself refuses, so
// the bag is full by the game's own rule and not by a count made here.
void fill_bag(Rig& rig) {
  Json& bag = rig.record()["inventory"];
  for (int i = 0; bag.size() < 40 && i < 60; ++i) bag.push_back({{"id", "stone_filler_" + std::to_string(i)}, {"qty", 1}});
  while (rig.c.game()->add_item({{"id", "wood"}, {"qty", 999}})) {
  }
}

// One press and its expected result. The setup runs once the hero is in place, and the optional
// check at the end looks at the record or the bag after the answer; left null, it is skipped.
struct Row {
  const char* name;
  const char* map;
  TilePos hero;
  Vec2 facing;
  std::function<void(Rig&)> setup;
  std::string status;  // as written; "" for silence
  const char* save;    // "" when nothing is saved
  const char* sound;   // a sound the answer plays, or ""
  std::function<bool(Rig&)> changed = nullptr;
};

TEST(TalkChain, EachAnswerWithItsLineRecordSaveAndSound) {
  const auto none = [](Rig&) {};
  const auto forage_at = [](const char* map, int x, int y) {
    // Captures by value, because the returned function runs long after the arguments of forage_at
    // are gone. It replaces the whole spawn list, so the one leek is the only forage there is.
    return [=](Rig& r) {
      r.record()["forage"]["spawns"] = Json::array({{{"map", map}, {"id", "wild_leek"}, {"x", x}, {"y", y}}});
    };
  };
  const auto has = [](const char* id) { return [=](Rig& r) { return r.c.game()->count_item(id) > 0; }; };
  // Objects are keyed "x,y" by tile, so "20,14" is the tile ahead of a hero at (20, 15) facing up.
  // The three forage rows differ in where the leek lies: on the tile ahead, on the hero's own tile
  // while he looks away, and on a spawn listed under "creek" but picked up on the forest map.
  const std::vector<Row> rows = {
      {"mine notes", "mine", {5, 6}, UP,
       [](Rig& r) { r.record()["collections"]["notes"] = {{"note_copper", true}}; },
       "Mine notes · 1 of 4 strata recorded.", "", ""},
      {"someone else's bed", "house1", {9, 4}, RIGHT, none, "Not your bed. Home is waiting.", "", ""},
      {"a placed scarecrow comes back", "farm", {20, 15}, UP,
       [](Rig& r) { r.record()["farm"]["placed"]["20,14"] = {{"type", "scarecrow"}}; },
       "Picked up Scarecrow.", "autosave", "",
       [](Rig& r) { return !Rules::lookup(r.record(), {"farm", "placed"}).contains("20,14") && r.c.game()->count_item("scarecrow") == 1; }},
      {"an idle machine goes back to the bag", "farm", {20, 15}, UP,
       [](Rig& r) { r.record()["machines"]["20,14"] = {{"type", "jam_pot"}, {"item_id", nullptr}, {"ticks_left", 0}}; },
       "Picked up Jam Pot.", "autosave", "",
       [](Rig& r) { return !r.record()["machines"].contains("20,14") && r.c.game()->count_item("jam_pot") == 1; }},
      {"forage ahead", "town", {20, 12}, RIGHT, forage_at("town", 21, 12), "Found Wild Leek · {q} quality.",
       "autosave", "scoop", has("wild_leek")},
      {"forage under the paws, facing away", "town", {20, 12}, LEFT, forage_at("town", 20, 12),
       "Found Wild Leek · {q} quality.", "autosave", "scoop", has("wild_leek")},
      {"creek forage in the forest", "forest", {29, 9}, RIGHT, forage_at("creek", 30, 9),
       "Found Wild Leek · {q} quality.", "autosave", "scoop", has("wild_leek")},
      {"the furnace", "smithy", {9, 5}, UP, none, "Anvil's furnace. Craft your own from the Journal after some mining.", "",
       ""},
      {"the mine's sign", "mine", {11, 4}, UP, none, "Copper runs through rocks on floors 1–5.", "", ""},
      {"a wayfinder", "farm", {12, 15}, UP, none, "A wayfinder. Weathered, still standing.", "", ""},
      {"the farmhouse hearth", "farmhouse", {9, 5}, UP, none,
       "Just the hearth. Craft a furnace from the Journal after some mining.", "", ""},
      {"another hearth", "anvil_home", {6, 5}, UP, none, "A good fire. Someone tends it.", "", ""},
      {"a stove", "salty_home", {2, 4}, UP, none, "The stove cooks dinner, not ore.", "", ""},
      {"nana's stove away from the cottage", "nana_home", {2, 5}, UP, none, "Nana's stove. The stew recipe stays hers.",
       "", ""},
      {"the bin with nothing it takes", "farm", {13, 11}, UP, none, "There is nothing sellable in your backpack.", "", "error"},
      {"nothing near", "farm", {20, 15}, UP, none, "Nothing nearby needs attention.", "", "error"},
      {"nothing on a mine floor is silence", "mine_t1", {6, 8}, UP,
       [](Rig& r) { r.record()["run"]["mine"] = {{"floor", 1}, {"elevator", false}}; }, "", "", ""},
  };
  for (const Row& row : rows) {
    // A new farm for each row, so a picked-up item or an edited record can't affect the next one.
    Rig rig;
    rig.at(row.map, row.hero, row.facing);
    row.setup(rig);
    const Outcome o = talk(rig);
    std::string expected = row.status;
    // The leek's quality isn't fixed by the row, so it is read back from the bag and put in place
    // of the three characters "{q}". If no leek arrived, the "?" stays and the comparison fails.
    if (const auto q = expected.find("{q}"); q != std::string::npos) {
      std::string quality = "?";
      for (const Json& stack : rig.record()["inventory"])
        if (json::get_str(stack, "id") == "wild_leek") quality = json::get_str(stack, "quality");
      expected.replace(q, 3, quality);
    }
    EXPECT_EQ(o.status, normalize_voice_text(expected)) << row.name;
    EXPECT_EQ(o.last_save, row.save) << row.name;
    // Tests the first character, so an empty string means that no sound is expected. Such a row
    // only rules out the refusal sound; any other sound passes.
    if (*row.sound) {
      EXPECT_TRUE(played(o, row.sound)) << row.name;
    } else {
      EXPECT_FALSE(played(o, "error")) << row.name;
    }
    if (row.changed) {
      EXPECT_TRUE(row.changed(rig)) << row.name;
    }
  }
}

TEST(TalkChain, AFullBagKeepsEverythingWhereItWas) {
  {
    Rig rig;
    rig.at("farm", {20, 15}, UP);
    rig.record()["farm"]["placed"]["20,14"] = {{"type", "scarecrow"}};
    fill_bag(rig);
    const Outcome o = talk(rig);
    EXPECT_EQ(o.status, normalize_voice_text(rig.c.game()->bag_full_message()));
    EXPECT_EQ(o.saves, 0u);
    EXPECT_FALSE(played(o, "error"));  // a placed object asks for room without the refusal
    EXPECT_TRUE(Rules::lookup(rig.record(), {"farm", "placed"}).contains("20,14"));
  }
  {
    Rig rig;
    rig.at("town", {20, 12}, RIGHT);
    rig.record()["forage"]["spawns"] = Json::array({{{"map", "town"}, {"id", "wild_leek"}, {"x", 21}, {"y", 12}}});
    // Here the refusal sound does play, unlike for the scarecrow above, and the spawn has to stay
    // in the list so the leek can still be picked up later.
    fill_bag(rig);
    const Outcome o = talk(rig);
    EXPECT_EQ(o.status, normalize_voice_text(rig.c.game()->bag_full_message()));
    EXPECT_EQ(o.saves, 0u);
    EXPECT_TRUE(played(o, "error"));
    EXPECT_EQ(rig.record()["forage"]["spawns"].size(), 1u);
  }
}

// Moves the clock to a day and hour when the vendor trades.
bool open_for(Rig& rig, const char* vendor) {
  // Tries 10:00 and 13:00 (minutes 600 and 780) on each of 28 days and stops at the first match,
  // leaving the record on that day and hour for the caller. If none matches, the record is left on
  // day 28 at 13:00.
  for (std::int64_t day = 1; day <= 28; ++day) {
    for (const int hour : {10, 13}) {
      rig.record()["day"] = day;
      rig.record()["run"]["time_min"] = hour * 60;
      if (Economy::vendor_open(rig.record(), testing::shipped_content(), vendor)) return true;
    }
  }
  return false;
}

TEST(TalkChain, CountersAndTheDeskAnswerByMap) {
  struct Case {
    const char* name;
    const char* map;
    TilePos hero;
    Vec2 facing;
    const char* vendor;
  };
  // The store appears twice because its counter answers from two places, the counter itself and
  // its anchor.
  const Case cases[] = {
      {"store counter", "store", {6, 6}, UP, "biscuit"},
      {"the store's counter anchor", "store", {5, 3}, UP, "biscuit"},
      {"smithy counter", "smithy", {5, 6}, UP, "anvil"},
      {"carpenter counter", "carpenter", {5, 6}, UP, "maple"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.at(c.map, c.hero, c.facing);
    // Sets the clock as well as checking it, so it has to come before the press. A vendor with no
    // trading hour fails here instead of showing up as a shop that didn't open.
    ASSERT_TRUE(open_for(rig, c.vendor)) << c.name;
    talk(rig);
    ASSERT_TRUE(rig.c.shop()->visible()) << c.name;
    EXPECT_EQ(rig.c.shop()->vendor_id(), c.vendor) << c.name;
  }
  // The desk needs no trading hours: it opens the journal on its calendar tab and locks the hero's
  // movement while that is up.
  Rig rig;
  rig.at("house1", {3, 5}, UP);
  talk(rig);
  ASSERT_TRUE(rig.c.journal()->visible());
  EXPECT_EQ(rig.c.journal()->tab(), Journal::TAB_CALENDAR);
  EXPECT_TRUE(rig.c.hero()->body.input_locked);
}

TEST(TalkChain, TheMinecartOpensItsRouteFromATileAway) {
  Rig rig;
  rig.at("farm", {24, 20}, UP);
  rig.record()["flags"]["minecart"] = true;
  talk(rig);
  // The cast gives null both when there is no such node and when it is of another type, so the one
  // assertion below covers both.
  auto* list = dynamic_cast<SelectionMenu*>(rig.c.get_node("Interface/SelectionMenu"));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->visible());
  EXPECT_EQ(list->title(), normalize_voice_text("Minecart Route"));
}

TEST(TalkChain, AHenIsPettedOnceADay) {
  Rig rig;
  rig.at("coop", {8, 4}, UP);
  // The id must match the one in the placement below, which ties the drawn hen to its entry in the
  // record.
  rig.record()["animals"]["hens"] = Json::array({{{"id", "hen_1_pip"}, {"name", "Pip"}}});
  // A hen as drawn two tiles ahead: within reach of the tile ahead, not on it.
  const auto place_hen = [&rig] { rig.c.world()->hen_placements = {{"hen_1_pip", {8 * TILE_SIZE, 2 * TILE_SIZE}}}; };
  place_hen();
  Outcome o = talk(rig);
  EXPECT_EQ(o.status, normalize_voice_text("Hen petted."));
  EXPECT_TRUE(played(o, "woof"));
  EXPECT_EQ(o.last_save, "autosave");
  // Placed again so that the second press finds the hen on the same spot, and only the petting
  // already done today can change the answer.
  place_hen();
  o = talk(rig);
  EXPECT_EQ(o.status, normalize_voice_text("That hen has already had a cuddle today."));
  EXPECT_TRUE(played(o, "error"));
  // An outcome's last_save is filled only when that press saved, so this shows that the refused
  // petting saves too.
  EXPECT_EQ(o.last_save, "autosave");
}

TEST(TalkChain, FirstMatchesAndTheConeLast) {
  // An open dialogue takes the press, even at the bed.
  {
    Rig rig;
    rig.at("farmhouse", {3, 4}, LEFT);
    rig.c.hud()->set_dialogue("Nana", "Morning, pup.");
    talk(rig);
    EXPECT_FALSE(rig.c.sleep_pending());
  }
  // The farmhouse bed asks; elsewhere the bed is someone else's (above).
  {
    Rig rig;
    rig.at("farmhouse", {3, 4}, LEFT);
    talk(rig);
    EXPECT_TRUE(rig.c.sleep_pending());
  }
  // A villager on the tile is answered before a prop would be: no line of the prop.
  {
    Rig rig;
    rig.at("farm", {12, 15}, UP);
    rig.villager("bruno", tile_foot({12, 14}));
    // The same tile and facing give the wayfinder's line in the table above. A prop writes to the
    // status and a villager opens a dialogue, so an empty status means the prop was never reached.
    EXPECT_EQ(talk(rig).status, "");
    EXPECT_EQ(rig.c.hud()->dialogue_speaker(), "BRUNO");
  }
  // The cone reaches a villager a tile and a half ahead; behind, nobody is there.
  {
    Rig rig;
    rig.at("farm", {20, 15}, RIGHT);
    const PixelPos hero = rig.c.hero()->body.position;
    rig.villager("bruno", {hero.x + 50, hero.y});
    EXPECT_EQ(talk(rig).status, "");
    EXPECT_EQ(rig.c.hud()->dialogue_speaker(), "BRUNO");
    // An open dialogue takes the next press, so it has to be closed before the second talk can
    // test the facing.
    rig.d.finish_dialogue();
    // Only the facing changes. The villager stays as near as before but is now behind the hero,
    // outside the cone.
    rig.c.hero()->body.facing_vector = LEFT;
    EXPECT_EQ(talk(rig).status, normalize_voice_text("Nothing nearby needs attention."));
  }
}

TEST(TalkChain, TheMarketStallTradesOnlyWhileOpen) {
  Rig rig;
  rig.at("town", {28, 19}, UP);
  Json& run = rig.record()["run"];
  run["time_min"] = 13 * 60;
  std::int64_t open_day = 0;
  // Stops at the first day the stall trades at 13:00 and leaves the record on it. Zero means that
  // none was found, which the assertion below turns into a failure.
  for (std::int64_t day = 1; day <= 28 && !open_day; ++day) {
    rig.record()["day"] = day;
    if (Economy::vendor_open(rig.record(), testing::shipped_content(), "market")) open_day = day;
  }
  ASSERT_GT(open_day, 0);
  // Open, the stall wins over a villager standing at it.
  rig.villager("bruno", tile_foot({28, 18}));
  talk(rig);
  ASSERT_TRUE(rig.c.shop()->visible());
  EXPECT_EQ(rig.c.shop()->vendor_id(), "market");
  // Closed by hand, so that the visibility check at the end can only be about the second press.
  rig.c.shop()->close();
  // Closed, the press falls through: with nobody there the chain ends at its last line.
  Node* layer = rig.c.get_node("Villagers");
  // The rig starts with the villagers' layer empty, so child 0 is the one added above. Dropping
  // the returned owner destroys it.
  layer->remove_child(layer->child(0));
  // Relies on the stall being shut on the day after its first open one. Should the market ever
  // trade two days running, this half needs another way to pick a closed day.
  rig.record()["day"] = open_day + 1;
  EXPECT_EQ(talk(rig).status, normalize_voice_text("Nothing nearby needs attention."));
  EXPECT_FALSE(rig.c.shop()->visible());
}

TEST(TalkChain, OnTheFestivalPlazaTheStallWinsOverAVillagerOnIt) {
  struct Case {
    const char* festival;  // "" for an ordinary day on the plaza
    const char* flow;
    bool villager_answers;
  };
  const Case cases[] = {{"", "", true},
                        {"ballday", "timedPickup", false},
                        {"woofau", "race", false},
                        {"fair", "submitScore", false},
                        {"winterbone", "giftExchange", false}};
  for (const Case& k : cases) {
    Rig rig;
    rig.at("plaza", {5, 20}, UP);  // facing plaza:stall_snacks
    // An ordinary day leaves the run without a festival, and the first row shows that the villager
    // does answer from this spot. Without it, the silence in the other rows could come from the
    // placing.
    if (*k.festival) rig.record()["run"]["festival"] = Json{{"id", k.festival}, {"flow", k.flow}};
    rig.villager("bruno", tile_foot({5, 19}));
    talk(rig);
    // Compares both ways: the villager must speak on the ordinary day and must not speak during
    // any of the listed flows.
    EXPECT_EQ(rig.c.hud()->dialogue_speaker() == "BRUNO", k.villager_answers) << k.flow;
    if (std::string(k.flow) == "timedPickup") {
      auto* list = dynamic_cast<SelectionMenu*>(rig.d.node("Interface/SelectionMenu"));
      ASSERT_NE(list, nullptr);
      EXPECT_TRUE(list->visible());  // the stall's wares
    }
  }
}

TEST(TalkChain, NoVerbActsUnderTheSleepCurtain) {
  Rig rig;
  rig.at("farmhouse", {3, 4}, LEFT);
  // The first press asks and the second confirms, so the curtain is falling before any other key
  // is tried.
  rig.d.press(Key::x);
  rig.d.press(Key::x);
  ASSERT_TRUE(rig.c.sleep_transition());
  // Slot and status are noted once the curtain is up, so the checks below see only what the later
  // keys might have done.
  const int slot = rig.c.selected_slot();
  const std::string status = rig.status();
  for (const Key k : {Key::x, Key::c, Key::q, Key::r, Key::b, Key::j, Key::num_3}) rig.d.press(k);
  rig.d.wheel(1);
  EXPECT_TRUE(rig.c.sleep_transition());
  EXPECT_FALSE(rig.c.bag()->visible());
  EXPECT_FALSE(rig.c.journal()->visible());
  // Two of the presses that led here were the bed's own key. Another one under the curtain must
  // not raise its question again for the morning.
  EXPECT_FALSE(rig.c.sleep_pending());
  EXPECT_EQ(rig.c.selected_slot(), slot);
  EXPECT_EQ(rig.status(), status);
  // Well past the timeline of about 1.08 s, so the night has run and control is back with the
  // player.
  rig.d.wait(2.0);
  EXPECT_FALSE(rig.c.sleep_transition());
  EXPECT_FALSE(rig.c.hero()->body.input_locked);
  EXPECT_NE(rig.status().find("shipping +0g"), std::string::npos);  // the morning summary stands
}

TEST(TalkChain, NoTouchButtonActsUnderTheSleepCurtain) {
  Rig rig(true);
  rig.at("farmhouse", {3, 4}, LEFT);
  MobileControls& touch = *rig.c.mobile_controls();
  // Shows that the tap lands on a working button, so the same tap doing nothing later is due to
  // the curtain.
  rig.d.tap(touch.bag_rect().center());  // awake, the button answers
  ASSERT_TRUE(rig.c.bag()->visible());
  rig.c.bag()->close();
  rig.d.press(Key::x);
  rig.d.press(Key::x);
  ASSERT_TRUE(rig.c.sleep_transition());
  const int slot = rig.c.selected_slot();
  // Taps a slot other than the selected one: slot 3 if 2 is selected, otherwise 2. Tapping the
  // current slot would leave the selection as it was and prove nothing.
  for (const Rect2& r : {touch.bag_rect(), touch.book_rect(), touch.slot_rect(slot == 2 ? 3 : 2)}) rig.d.tap(r.center());
  EXPECT_FALSE(rig.c.bag()->visible());
  EXPECT_FALSE(rig.c.journal()->visible());
  EXPECT_EQ(rig.c.selected_slot(), slot);
}

}  // namespace
}  // namespace loamridge
