// The controller's hand-offs on the headless driver: a new farm beside a newer save, the shops'
// closed lines, buying and selling, eating from the bag, the bag key while fishing, and the
// journal's event batches.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "record/save.hpp"
#include "sim/progression.hpp"
#include "sim/rules.hpp"
#include "support/game_fixture.hpp"
#include "support/saved_play.hpp"
#include "ui/text.hpp"

namespace loamridge {
namespace {

// The content is handed over by address, so the drivers made here read one shared object. A test
// passes a storage when it wants to seed files before start-up or read them afterwards.
PlayDriverOptions options(std::shared_ptr<MemoryStorage> storage = nullptr) {
  PlayDriverOptions o;
  o.content = &testing::shipped_content();
  o.storage = std::move(storage);
  return o;
}

std::string status(PlayDriver& d) { return d.controller().hud()->status_text(); }
// Expected lines go through the same normalising call that shapes the game's own text, so a check
// compares wording as shown and does not depend on how the literal is typed here.
std::string voiced(const std::string& text) { return normalize_voice_text(text); }

// A farm written by a newer build: version 9, gold 999.
std::shared_ptr<MemoryStorage> newer_save() {
  auto storage = std::make_shared<MemoryStorage>();
  // This state has a throwaway storage of its own. Building the farm therefore leaves no trace in
  // the storage that is returned, which ends up with the one file put there below.
  GameState g(testing::shipped_content(), std::make_shared<MemoryStorage>());
  g.new_game("Pippo", 3);
  g.data["gold"] = 999;
  // The version is overwritten after new_game has filled the record. The 9 comes back later as the
  // v9 in the name of the set-aside file.
  g.data["v"] = 9;
  // The text is put in storage directly and not through save_game, so the 9 reaches the file
  // exactly as set above.
  storage->put(std::string(SAVE_MAIN_FILE), json::dump_sorted(g.data));
  return storage;
}

TEST(ControllerHandOffs, ANewFarmSetsTheNewerSaveAsideFirst) {
  auto storage = newer_save();
  // The text is taken before the driver starts on the same storage, so the later comparisons are
  // against the bytes the newer build left.
  const std::string newer = *storage->peek(std::string(SAVE_MAIN_FILE));
  PlayDriver d(options(storage));
  // The block has to be on at this point, otherwise finding it off after the new farm would prove
  // nothing.
  ASSERT_TRUE(d.game().save_write_blocked);
  EXPECT_FALSE(d.controller().title()->notice().empty());
  d.controller()._start_new_farm();
  EXPECT_FALSE(d.controller().title()->visible());
  EXPECT_FALSE(d.game().save_write_blocked);
  // The set-aside copy must match byte for byte. A copy parsed and written again could lose what
  // this build does not know.
  EXPECT_EQ(*storage->peek("loamridge_veldt_quarantine_v9.json"), newer);
  ASSERT_TRUE(storage->has(std::string(SAVE_MAIN_FILE)));
  // The main file exists again but with other contents, which shows that the new farm was saved
  // after the newer one had moved out of the way.
  EXPECT_NE(*storage->peek(std::string(SAVE_MAIN_FILE)), newer);
  ASSERT_FALSE(d.controller().save_calls().empty());
  // Looking at the front of the list also shows that start-up recorded no save before this one.
  EXPECT_EQ(d.controller().save_calls().front().reason, "menu");
  EXPECT_TRUE(d.controller().save_calls().front().ok);
}

TEST(ControllerHandOffs, ANewFarmThatCannotSetTheNewerSaveAsideOverwritesNothing) {
  auto storage = newer_save();
  const std::string newer = *storage->peek(std::string(SAVE_MAIN_FILE));
  // The fault is tied to removing the main file, so setting the save aside fails at the step that
  // takes the original away. It is in place before the driver exists.
  storage->inject_on(MemoryStorage::Op::remove, std::string(SAVE_MAIN_FILE), MemoryStorage::Fault::fail);
  PlayDriver d(options(storage));
  // Copied after start-up, so the comparison at the end covers just what the failed attempt did to
  // the record in memory.
  const Json before = d.record();
  d.controller()._start_new_farm();
  TitleScreen& title = *d.controller().title();
  EXPECT_TRUE(title.visible());
  EXPECT_EQ(title.notice(),
            "That newer farm could not be tucked away safely.\nFree some device space, then try again — "
            "nothing was overwritten.");
  // The newer file is still in storage, yet the title must not count it as a farm that can be
  // continued.
  EXPECT_FALSE(title.save_exists());
  // With the title still up the hero has to stay locked; a half-finished start would have let him
  // go.
  EXPECT_TRUE(d.controller().hero()->body.input_locked);
  EXPECT_EQ(*storage->peek(std::string(SAVE_MAIN_FILE)), newer);
  EXPECT_EQ(d.record(), before);
  EXPECT_TRUE(d.controller().save_calls().empty());
}

// One driver goes through the whole table, so each round puts back the dialogue, the status, the
// day and the time before it asks for the shop.
TEST(ControllerHandOffs, ClosedShopsSayWhyAndOpenOnesLockTheHero) {
  struct Case {
    const char* vendor;
    int day;
    int minute;
    std::string line;  // empty: the shop opens
  };
  // Times are minutes from midnight. On day 7 the market refuses at 660 (11:00) and opens at 780
  // (13:00), inside its 12:00–15:00 hours, while 780 on day 1 is refused for the day. Biscuit
  // refuses at 420 (7:00) and 1020 (17:00) and opens at 600 (10:00).
  const Case cases[] = {
      {"moon", 1, 600, "That shop is unavailable."},
      {"biscuit", 1, 420, "BISCUIT'S STORE is closed today."},
      {"biscuit", 1, 1020, "BISCUIT'S STORE is closed today."},
      {"market", 1, 780, "SHELTER MARKET is closed. The Sunday market trades 12:00–15:00."},
      {"market", 7, 660, "SHELTER MARKET is closed. The Sunday market trades 12:00–15:00."},
      {"market", 7, 780, ""},
      {"biscuit", 1, 600, ""},
  };
  PlayDriver d(options());
  d.press(Key::enter);
  d.finish_dialogue();  // the day-one intro
  GameController& c = d.controller();
  for (const Case& k : cases) {
    const std::string label = std::string(k.vendor) + " day " + std::to_string(k.day) + " at " + std::to_string(k.minute);
    c.hud()->set_dialogue("", "");
    // Neighbouring rows expect the same line, so a status left over from the row before would let
    // a silent refusal pass.
    c._set_status("");
    d.record()["day"] = k.day;
    d.record()["run"]["time_min"] = k.minute;
    const std::size_t sounds = d.sounds().size();
    c._open_shop(k.vendor);
    if (k.line.empty()) {
      EXPECT_TRUE(c.shop()->visible()) << label;
      EXPECT_TRUE(c.hero()->body.input_locked) << label;
      // Closing matters twice: it must give the hero back, and the next row needs to start with no
      // shop open and no lock.
      c.shop()->close();
      EXPECT_FALSE(c.hero()->body.input_locked) << label;
    } else {
      EXPECT_FALSE(c.shop()->visible()) << label;
      EXPECT_EQ(status(d), voiced(k.line)) << label;
      EXPECT_FALSE(c.hero()->body.input_locked) << label;
      EXPECT_EQ(d.sounds().size(), sounds) << label << ": no refusal sound";
    }
  }
}

// A new driver is built for each phase, so a bag opened in one round cannot answer for the next.
TEST(ControllerHandOffs, TheBagKeyWaitsOnlyForAFishOnTheLine) {
  struct Case {
    const char* phase;
    bool opens;
  };
  const Case cases[] = {{"", true}, {"cast", true}, {"bite", true}, {"minigame", false}};
  for (const Case& k : cases) {
    PlayDriver d(options());
    d.press(Key::enter);
    d.finish_dialogue();  // the day-one intro
    d.controller().hud()->set_dialogue("", "");
    // An empty phase is tested by its first character and writes nothing, so that round runs on
    // the record as the new farm made it, without a fishing entry from here.
    if (*k.phase) d.record()["run"]["fishing"] = {{"phase", k.phase}};
    d.controller()._toggle_bag();
    EXPECT_EQ(d.controller().bag()->visible(), k.opens) << k.phase;
    if (!k.opens) {
      EXPECT_EQ(status(d), voiced("Land the fish before opening the BAG.")) << k.phase;
    }
  }
}

// Each batch must give one save however many events it holds, and one audit entry per event. The
// last row sends two events: one save, two entries, and the renovation's line replaces the wing's.
TEST(ControllerHandOffs, JournalBatchesSaveOnceAndTheLastLineWins) {
  struct Case {
    const char* name;
    Json events;
    std::string line;  // empty: the line stays as it was
  };
  // The rows also fix the fallbacks: a wing event with no wing is called Shelter, a renovation's
  // name is put in title case ("the roof" becomes "The Roof"), and types without a line of their
  // own leave the status alone.
  const Case cases[] = {
      {"nothing to say", Json::array(), ""},
      {"an unknown event and another scene", Json::array({{{"type", "scene"}, {"id", "porch"}}, {{"type", "gift"}}}), ""},
      {"a wing", Json::array({{{"type", "wing_complete"}, {"wing", "kitchen"}}}), "Kitchen Wing restored!"},
      {"a wing without a name", Json::array({{{"type", "wing_complete"}}}), "Shelter Wing restored!"},
      {"a wing then a renovation",
       Json::array({{{"type", "wing_complete"}, {"wing", "kitchen"}}, {{"type", "renovation"}, {"name", "the roof"}}}),
       "The Roof funded · work starts tonight."},
  };
  for (const Case& k : cases) {
    PlayDriver d(options());
    d.press(Key::enter);
    d.finish_dialogue();  // the day-one intro
    GameController& c = d.controller();
    // Switched on after the new farm has started, because the size check below needs a list that
    // holds the batch's entries and no earlier ones.
    c.set_meta("agent_economy_audit_enabled", true);
    c.hud()->set_dialogue("", "");
    // A marker line: a batch that says nothing must leave it standing, which an empty status could
    // not show.
    c._set_status("before");
    const std::size_t saves = c.save_calls().size();
    c._journal_state_changed(k.events);
    // The empty batch is held to this as well: no events, still one save.
    ASSERT_EQ(c.save_calls().size(), saves + 1) << k.name;
    EXPECT_EQ(c.save_calls().back().reason, "menu") << k.name;
    EXPECT_EQ(status(d), k.line.empty() ? voiced("before") : voiced(k.line)) << k.name;
    const Json audit = c.agent_economy_events();
    ASSERT_EQ(audit.size(), k.events.size()) << k.name;
    for (const Json& e : audit) EXPECT_EQ(e["source"], "journal") << k.name;
  }
}

// A backup arrives while the game is running, so the checks made at start-up have to run again on
// the new record. The rows give it a bad place or an old item and look at what is left after the
// import event.
TEST(ControllerHandOffs, ARestoredBackupGetsStartUpsChecks) {
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    bool persisted;
    std::string map;
    std::function<void(PlayDriver&)> check;
  };
  const Case cases[] = {
      {"a mine floor without its day", [](Json& r) { r["pos"] = {{"map", "mine_t3"}, {"x", 100.0}, {"y", 100.0}}; }, true,
       "mine", [](PlayDriver& d) {
         const PixelPos entry = d.controller().world()->world_map().anchor_position("entry");
         EXPECT_EQ(d.record()["pos"]["x"], entry.x);
       }},
      {"a spot inside a wall", [](Json& r) { r["pos"] = {{"map", "farm"}, {"x", 4.0}, {"y", 4.0}}; }, true, "farm",
       [](PlayDriver& d) {
         EXPECT_EQ(d.controller().hero()->body.position, d.controller().world()->world_map().start_position());
       }},
      {"an old filler stack", [](Json& r) { r["inventory"].push_back({{"id", "reserve_filler_2"}, {"qty", 1}}); }, false,
       "farm", [](PlayDriver& d) {
         for (const Json& st : d.record()["inventory"]) EXPECT_NE(json::get_str(st, "id"), "reserve_filler_2");
         EXPECT_EQ(d.controller().save_calls().back().reason, "migration");
         EXPECT_EQ(status(d), voiced("Backup loaded for this session but could NOT be saved."));
       }},
  };
  for (const Case& k : cases) {
    PlayDriver d(options());
    d.press(Key::enter);
    GameState restored(testing::shipped_content(), std::make_shared<MemoryStorage>());
    restored.new_game("Pippo", 5);
    k.change(restored.data);
    // The record is swapped in before the event is sent, because the event carries just its type
    // and the persisted flag and the handler must find the farm already in place.
    d.game().data = restored.data;
    d.controller()._journal_state_changed(Json::array({{{"type", "save_imported"}, {"persisted", k.persisted}}}));
    EXPECT_EQ(d.controller().world()->world_map().map_id(), k.map) << k.name;
    EXPECT_FALSE(d.controller().hero()->body.input_locked) << k.name;
    if (k.check) k.check(d);
  }
}

// A saved first morning with Pippo north of nana's marked plot; `change` sets up the plot.
std::shared_ptr<MemoryStorage> plot_fixture(const std::function<void(Json&, const std::string&)>& change) {
  auto storage = std::make_shared<MemoryStorage>();
  // Unlike newer_save, this state works on the storage that is returned, so save_game below writes
  // the very file the driver will load.
  GameState g(testing::shipped_content(), storage);
  g.new_game("Pippo", 11);
  const auto plot = Progression::marked_plot(testing::shipped_content());
  // Pippo stands in the middle of the tile above the plot, 0.82 of the way down it. Tiles are 32
  // pixels, hence the factor.
  g.data["pos"] = {{"map", "farm"}, {"x", (plot.first + 0.5) * 32}, {"y", (plot.second - 1 + 0.82) * 32}};
  // The change runs after the position is set and before the save, so it may alter anything in the
  // record and still reach the file.
  change(g.data, Rules::tile_key(plot.first, plot.second));
  EXPECT_TRUE(g.save_game("autosave"));
  return storage;
}

// The assertion inside ends this helper alone; the calling test carries on after it, so a wrong
// target shows up there as further failures.
void use_on_the_plot(PlayDriver& d, Key slot) {
  d.press(Key::enter);  // CONTINUE
  d.controller().hud()->set_dialogue("", "");
  // The key is held for one frame to turn the hero south. He starts on the tile above, so facing
  // down aims at the plot.
  d.key_down(Key::down);
  d.frame();
  d.key_up(Key::down);
  d.frame();
  const auto plot = Progression::marked_plot(testing::shipped_content());
  ASSERT_EQ(d.controller().hero()->target_tile(), (TilePos{plot.first, plot.second}));
  d.press(slot);
  d.press(Key::c);
  // A tool stroke takes effect at its contact frame and not at the press, so time must pass before
  // the caller looks at the record.
  d.wait(0.4);
}

TEST(ControllerFirstGoal, WateringTheMarkedPlotDoesTheFirstGoal) {
  auto storage = plot_fixture([](Json& r, const std::string& key) {
    r["farm"]["tilled"][key] = true;
    r["farm"]["crops"][key] = {{"id", "pawsnip"}, {"stage", 0}, {"days_in_stage", 0}, {"watered", false}, {"regrowing", false}};
  });
  PlayDriver d(options(storage));
  use_on_the_plot(d, Key::num_2);  // the can
  EXPECT_TRUE(json::get_bool(d.record()["flags"], "first_watered_crop"));
  d.frame();
  auto* guide = dynamic_cast<GuideOverlay*>(d.node("ValleyWorld/GuideOverlay"));
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->stage().empty()) << "the pointers end with the first watering";
}

// The same ripe crop is harvested twice, with and without the first goal done. With it the pawsnip
// is put aside and the bag count stays put; without it the count goes up by one and no breakfast
// is pending.
TEST(ControllerFirstGoal, TheFirstPawsnipFromThePlotIsKeptForNana) {
  for (const bool goal_done : {true, false}) {
    auto storage = plot_fixture([&](Json& r, const std::string& key) {
      r["farm"]["tilled"][key] = true;
      r["farm"]["crops"][key] = {{"id", "pawsnip"}, {"stage", 4}, {"days_in_stage", 0}, {"watered", false}, {"regrowing", false}};
      if (goal_done) r["flags"]["first_watered_crop"] = true;
    });
    PlayDriver d(options(storage));
    d.controller().set_meta("agent_economy_audit_enabled", true);
    const std::int64_t before = d.game().count_item("pawsnip");
    use_on_the_plot(d, Key::num_1);
    const Json& flags = d.record()["flags"];
    if (goal_done) {
      EXPECT_EQ(status(d), voiced("Nana's pawsnip is wrapped safely for the shelter."));
      EXPECT_TRUE(flags.contains("nana_breakfast_pending"));
      EXPECT_EQ(d.game().count_item("pawsnip"), before) << "the harvested one is set aside";
      bool audited = false;
      // Other entries may sit in the audit too, so the loop asks for at least one from this source
      // and does not check positions.
      for (const Json& e : d.controller().agent_economy_events()) audited |= e["source"] == "nana_breakfast";
      EXPECT_TRUE(audited);
    } else {
      EXPECT_FALSE(flags.contains("nana_breakfast_pending"));
      EXPECT_EQ(d.game().count_item("pawsnip"), before + 1);
    }
  }
}

// ---- the shop's and the bag's hand-offs ----

std::vector<std::string> sounds_since(PlayDriver& d, std::size_t from) {
  // The list is held in a local so that both iterators come from the same object. A start beyond
  // the end is clamped and gives an empty result.
  const auto all = d.sounds();
  return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
}

TEST(ControllerHandOffs, ShopTransactionsChangeTheRecordAndSaveForTheMenu) {
  // Day 1 at minute 600 is a time when Biscuit trades, and one normal pawsnip gives the SELL tab
  // something to sell.
  auto d = testing::continue_saved_farm([](Json& r) {
    r["gold"] = 500;
    r["day"] = 1;
    r["run"]["time_min"] = 600;
    r["inventory"].push_back({{"id", "pawsnip"}, {"qty", 1}, {"quality", "normal"}});
  });
  ASSERT_NE(d, nullptr);
  GameController& c = d->controller();
  c.set_meta("agent_economy_audit_enabled", true);
  c._open_shop("biscuit");
  ASSERT_TRUE(c.shop()->visible());
  // Counted and not assumed, since the farm may already carry seeds.
  const std::int64_t seeds = d->game().count_item("seed_pawsnip");
  std::size_t saves = c.save_calls().size();
  std::size_t sounds = d->sounds().size();
  d->press(Key::enter);  // BUY the first row, the pawsnip seeds at 20g
  EXPECT_EQ(json::get_int(d->record(), "gold"), 480);
  EXPECT_EQ(d->game().count_item("seed_pawsnip"), seeds + 1);
  ASSERT_EQ(c.save_calls().size(), saves + 1);
  EXPECT_EQ(c.save_calls().back().reason, "menu");
  EXPECT_TRUE(c.save_calls().back().ok);
  // Parsing the stored file shows that the purchase was in the record before it was saved, which
  // the save call's reason and result alone would not.
  Json saved = Json::parse(*d->saved_file());
  EXPECT_EQ(saved["gold"], 480);
  EXPECT_EQ(saved["save_reason"], "menu");
  EXPECT_EQ(sounds_since(*d, sounds), (std::vector<std::string>{"coin"}));
  EXPECT_EQ(c.hud()->gold(), 480) << "the HUD shows the new purse";

  d->press(Key::e);  // the SELL tab
  // This has to hold before Enter is pressed again: on the BUY tab the same key would buy seeds.
  ASSERT_EQ(c.shop()->mode, 1);
  saves = c.save_calls().size();
  sounds = d->sounds().size();
  d->press(Key::enter);  // the pawsnip
  EXPECT_GT(json::get_int(d->record(), "gold"), 480);
  EXPECT_EQ(d->game().count_item("pawsnip"), 0);
  ASSERT_EQ(c.save_calls().size(), saves + 1);
  EXPECT_EQ(c.save_calls().back().reason, "menu");
  saved = Json::parse(*d->saved_file());
  EXPECT_EQ(saved["gold"], d->record()["gold"]);
  EXPECT_EQ(saved["inventory"], d->record()["inventory"]);
  EXPECT_EQ(sounds_since(*d, sounds), (std::vector<std::string>{"coin"}));
  bool audited = false;
  for (const Json& e : c.agent_economy_events()) audited |= e["source"] == "shop";
  EXPECT_TRUE(audited);
  // A refused sale (nothing left to sell) saves nothing.
  saves = c.save_calls().size();
  d->press(Key::enter);
  EXPECT_EQ(c.save_calls().size(), saves);
  EXPECT_TRUE(c.shop()->visible());
  EXPECT_TRUE(c.hero()->body.input_locked);
}

TEST(ControllerHandOffs, EatingFromTheBag) {
  auto d = testing::continue_saved_farm([](Json& r) {
    r["energy"] = 60;
    r["inventory"].push_back({{"id", "pawsnip"}, {"qty", 2}, {"quality", "normal"}});
    // The reference is made from the stack just pushed, so it must follow the push. Index 4 is the
    // slot chosen by key 5.
    r["favourites"][4] = GameState::favourite_ref(r["inventory"].back());
  });
  ASSERT_NE(d, nullptr);
  GameController& c = d->controller();
  d->press(Key::num_5);
  d->press(Key::b);  // the bag opens on the pinned stack
  ASSERT_TRUE(c.bag()->visible());
  ASSERT_TRUE(c.bag()->selected_edible());
  std::size_t saves = c.save_calls().size();
  std::size_t sounds = d->sounds().size();
  d->press(Key::e);
  EXPECT_FALSE(c.bag()->visible());
  EXPECT_FALSE(c.hero()->body.input_locked);
  EXPECT_EQ(status(*d), voiced("Ate Pawsnip."));
  EXPECT_GT(json::get_num(d->record(), "energy"), 60.0);
  EXPECT_EQ(d->game().count_item("pawsnip"), 1);
  EXPECT_EQ(c.selected_slot(), 4) << "one of two eaten keeps the selection";
  ASSERT_EQ(c.save_calls().size(), saves + 1);
  // A meal saves as "autosave", where a shop transaction saves as "menu".
  EXPECT_EQ(c.save_calls().back().reason, "autosave");
  EXPECT_EQ(Json::parse(*d->saved_file())["inventory"], d->record()["inventory"]);
  EXPECT_EQ(sounds_since(*d, sounds), (std::vector<std::string>{"blip"}));

  // The use button sends any slot: a tool is refused, a slot outside the bag is nothing.
  const Json before = d->record();
  saves = c.save_calls().size();
  sounds = d->sounds().size();
  // The signal is sent by hand to reach cases the bag's keys may not offer. Slot 0 of the bag
  // holds a tool here.
  c.bag()->item_used.emit(0);
  EXPECT_EQ(status(*d), voiced("That cannot be eaten now."));
  EXPECT_EQ(sounds_since(*d, sounds), (std::vector<std::string>{"error"}));
  c._set_status("before");
  // The two indexes lie just outside either end of the inventory. They must be ignored without a
  // message, a sound check aside, and without touching the record.
  for (const int index : {-1, static_cast<int>(before["inventory"].size())}) c.bag()->item_used.emit(index);
  EXPECT_EQ(status(*d), voiced("before"));
  EXPECT_EQ(d->record(), before);
  EXPECT_EQ(c.save_calls().size(), saves);

  // The last piece moves the selection to the hoe's slot.
  c.hud()->set_status("", "");
  d->press(Key::b);
  d->press(Key::e);
  EXPECT_EQ(d->game().count_item("pawsnip"), 0);
  // The pinned stack of two is now used up, so its slot has nothing to hold and the selection
  // falls back to index 0.
  EXPECT_EQ(c.selected_slot(), 0);
}

}  // namespace
}  // namespace loamridge
