// The title flow, the notifications, the timed autosave with its notices, the screens that stop
// the frame, one clock step's lines, the economy audit and the developer start, through the
// real controller on the headless driver.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/frame_clock.hpp"
#include "game/hotbar.hpp"
#include "game/play_driver.hpp"
#include "record/save.hpp"
#include "support/game_fixture.hpp"
#include "support/play_walk.hpp"
#include "support/saved_play.hpp"
#include "ui/text.hpp"

namespace loamridge {
namespace {

// Drives the whole game through key presses, taps, notifications and waited time, then reads the
// outcome from the record, the HUD and the controller's list of save calls. Most tests start a
// farm from the title and finish the day-one intro first, because an open dialogue holds the
// clock, the autosave and many keys. Tests about failing or recovered saves keep a shared storage
// so they can damage it or inspect it beside the driver. Counts are usually taken before the step
// under test, since starting a farm and ending its intro can save as well.
PlayDriverOptions options(std::shared_ptr<MemoryStorage> storage = nullptr, bool touch_screen = false) {
  PlayDriverOptions o;
  o.content = &testing::shipped_content();
  o.storage = std::move(storage);
  o.touch_screen = touch_screen;
  return o;
}

std::string status(PlayDriver& d) { return d.controller().hud()->status_text(); }
// Expected lines go through the same normalisation as the shown text, so a comparison does not
// depend on how it rewrites them.
std::string voiced(const std::string& text) { return normalize_voice_text(text); }
TitleScreen& title(PlayDriver& d) { return *d.controller().title(); }

// Lists the reasons in call order. Refused saves are in it too, as each call carries its own ok
// flag, so a reason here does not prove that anything was written.
std::vector<std::string> reasons(PlayDriver& d) {
  std::vector<std::string> out;
  for (const auto& call : d.controller().save_calls()) out.push_back(call.reason);
  return out;
}

TEST(ControllerNotifications, EachNotificationSavesOnlyWithAFarm) {
  struct Case {
    AppNotification what;
    std::vector<std::string> with_farm;
  };
  const Case cases[] = {
      {AppNotification::paused, {"autosave"}},    {AppNotification::focus_out, {"autosave"}},
      {AppNotification::close_request, {"quit"}}, {AppNotification::resumed, {}},
      {AppNotification::focus_in, {}},
  };
  for (const auto& c : cases) {
    // No key is pressed, so the driver is still at the title without a farm, and even a close
    // request must save nothing.
    PlayDriver none(options());
    none.notify(c.what);
    EXPECT_TRUE(reasons(none).empty()) << static_cast<int>(c.what);

    PlayDriver farm(options());
    farm.press(Key::enter);
    // Starting the farm may save by itself, so only the reasons added after this count are
    // compared. With 1 before and 2 after, the one new entry is checked.
    const auto before = reasons(farm).size();
    farm.notify(c.what);
    const auto all = reasons(farm);
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.with_farm)
        << static_cast<int>(c.what);
  }
}

TEST(ControllerTitleFlow, ResetSavesMenuAndTheTitleOffersContinue) {
  PlayDriver d(options());
  d.press(Key::enter);
  // The reset key waits while a dialogue is open, so the intro has to end before the press below
  // can reach the title.
  d.finish_dialogue();  // the day-one intro
  d.press(Key::r);
  EXPECT_EQ(reasons(d).back(), "menu");
  EXPECT_TRUE(title(d).visible());
  EXPECT_TRUE(title(d).save_exists());
  // The title takes over fully: the hero cannot move and the HUD is hidden behind it.
  EXPECT_TRUE(d.controller().hero()->body.input_locked);
  EXPECT_FALSE(d.controller().hud()->visible());
  // The same key that started a new farm now continues, because the title has found a save.
  d.press(Key::enter);
  EXPECT_EQ(status(d), voiced("Welcome back to Loamridge."));
}

TEST(ControllerTitleFlow, QuitWritesNothing) {
  PlayDriver d(options());
  d.controller()._quit_from_title();
  EXPECT_TRUE(d.host().quit);
  EXPECT_TRUE(reasons(d).empty());
}

TEST(ControllerTitleFlow, ARecoveredSaveIsToldOnceThenWelcome) {
  auto storage = std::make_shared<MemoryStorage>();
  {
    GameState g(testing::shipped_content(), storage);
    g.new_game("Pippo", 5);
    ASSERT_TRUE(g.save_game("autosave"));
    ASSERT_TRUE(g.save_game("menu"));  // the first save is now the previous file
  }
  // Only the main file is broken. The previous file still holds the first save, which is why the
  // title goes on offering a farm.
  storage->put(std::string(SAVE_MAIN_FILE), "{ broken");
  PlayDriver d(options(storage));
  ASSERT_TRUE(title(d).save_exists());
  d.press(Key::enter);
  EXPECT_EQ(status(d), voiced("Previous save recovered · the last good day was restored."));
  // Returning to the title saves the farm, which puts a good main file back. The next continue has
  // nothing to recover and gives the plain welcome.
  d.press(Key::r);
  d.press(Key::enter);
  EXPECT_EQ(status(d), voiced("Welcome back to Loamridge."));
}

TEST(ControllerFrame, TheTitleAndADialogueHoldTheClockAndTheAutosave) {
  PlayDriver d(options());
  const auto minutes = [&] { return json::get_int(d.record()["run"], "time_min", 360); };
  // Six seconds is longer than the five-second autosave interval, so an autosave running under the
  // title would show up here.
  d.wait(6);
  EXPECT_EQ(minutes(), 360);
  EXPECT_TRUE(reasons(d).empty());
  d.press(Key::enter);
  d.controller().hud()->set_dialogue("Nana: a moment.", "nana");
  d.wait(4);
  EXPECT_EQ(minutes(), 360);
}

TEST(ControllerFrame, AutosaveEveryFiveSecondsAndTheBlockedNoticeOncePerMinute) {
  PlayDriver d(options());
  d.press(Key::enter);
  d.finish_dialogue();  // the day-one intro
  const auto autosaves = [&] {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& r : reasons(d)) n += r == "autosave";
    return n;
  };
  const int intro = autosaves();  // the intro's end saves too
  d.wait(5.0);
  EXPECT_EQ(autosaves(), intro + 1);
  d.wait(5.0);
  EXPECT_EQ(autosaves(), intro + 2);
  // A newer save blocks writing: the notice shows at the first autosave, then not for a minute.
  d.game().save_write_blocked = true;
  d.game().save_block_reason = "A newer save blocks writing.";
  // Frames up to the next autosave; the notice, when any, is then on the lane.
  const auto next_autosave = [&] {
    // A blocked attempt is recorded as well, so the count still grows and the loop ends even
    // though nothing can be written.
    const int before = autosaves();
    while (autosaves() == before) d.frame();
    const std::string line = status(d);
    // Emptying the lane means the next reading can show only a newly posted notice, not this one
    // still on display.
    d.controller().hud()->set_status("");
    return line;
  };
  EXPECT_EQ(next_autosave(), voiced("A newer save blocks writing."));
  for (int i = 0; i < 11; ++i) EXPECT_EQ(next_autosave(), "") << i;  // 55 s
  EXPECT_EQ(next_autosave(), voiced("A newer save blocks writing."));  // 60 s
}

TEST(ControllerFrame, OtherFailedAutosavesAreToldOncePerMinute) {
  auto storage = std::make_shared<MemoryStorage>();
  PlayDriver d(options(storage));
  d.press(Key::enter);
  d.finish_dialogue();  // the day-one intro
  // The fault is set after the farm has started, so the saves made on the way in are not touched
  // by it.
  storage->inject_on(MemoryStorage::Op::open_write, std::string(SAVE_TEMP_FILE), MemoryStorage::Fault::fail);
  d.wait(5.0);
  EXPECT_EQ(status(d), voiced("Saving failed · free some space; the game will keep trying."));
  d.controller().hud()->set_status("");
  // Thirty seconds holds about six more autosave intervals but stays inside the minute, so the
  // lane must remain empty.
  d.wait(30.0);
  EXPECT_EQ(status(d), "");
}

// A notice would empty the box while its sequence runs on: the failed autosaves under a
// dialogue stay quiet, and the first one after it closes tells.
TEST(ControllerFrame, AutosaveNoticesWaitForTheDialogueToClose) {
  struct Case {
    const char* name;
    // Takes both objects because the two failures live in different places: one is a block set on
    // the game, the other a fault in the storage.
    std::function<void(PlayDriver&, MemoryStorage&)> fail;
    std::string line;
  };
  const Case cases[] = {
      {"a newer save blocks writing",
       [](PlayDriver& d, MemoryStorage&) {
         d.game().save_write_blocked = true;
         d.game().save_block_reason = "A newer save blocks writing.";
       },
       "A newer save blocks writing."},
      {"a write that fails",
       [](PlayDriver&, MemoryStorage& s) {
         s.inject_on(MemoryStorage::Op::open_write, std::string(SAVE_TEMP_FILE), MemoryStorage::Fault::fail);
       },
       "Saving failed · free some space; the game will keep trying."},
  };
  for (const Case& k : cases) {
    auto storage = std::make_shared<MemoryStorage>();
    PlayDriver d(options(storage));
    GameController& c = d.controller();
    d.press(Key::enter);
    d.finish_dialogue();  // the day-one intro
    k.fail(d, *storage);
    d.record()["gold"] = json::get_int(d.record(), "gold") + 1;  // so every autosave has to write
    c._start_dialogue_sequence(Json::array({{{"speaker", "nana"}, {"text", "Sit with me a moment, sweet pea."}}}));
    // Taken from the HUD and not from the literal above, so the check does not depend on how the
    // text was prepared for display.
    const std::string text = c.hud()->dialogue_text();
    ASSERT_FALSE(text.empty()) << k.name;
    const std::size_t before = c.save_calls().size();
    bool box_hidden = false;  // at any frame of the two autosaves under it
    // At 60 frames a second these 660 frames make 11 seconds, enough for two five-second autosaves
    // and too short for a third.
    for (int i = 0; i < 11 * 60; ++i) {
      d.frame();
      // Checked on each frame, because a box emptied and filled again would look untouched at the
      // end.
      box_hidden |= c.hud()->dialogue_text() != text;
    }
    int refused = 0;
    // Only failed autosaves made since the dialogue opened count. Exactly two shows that saving
    // was really tried under the box, so the quiet lane is not due to a held timer.
    for (std::size_t i = before; i < c.save_calls().size(); ++i)
      refused += c.save_calls()[i].reason == "autosave" && !c.save_calls()[i].ok;
    EXPECT_EQ(refused, 2) << k.name;
    EXPECT_FALSE(box_hidden) << k.name;
    EXPECT_EQ(c.dialogue_beats(), 1u) << k.name;

    d.finish_dialogue();
    ASSERT_FALSE(c._dialogue_is_open()) << k.name;
    // One more interval after closing brings the next failed autosave, and that one must post the
    // notice that was held back.
    d.wait(5.0);
    EXPECT_EQ(status(d), voiced(k.line)) << k.name;
  }
}

TEST(ControllerFrame, LateNightLinePlaysBlipAndReplacesTheMachineLine) {
  PlayDriver d(options());
  d.press(Key::enter);
  d.record()["run"]["time_min"] = 1430;
  d.record()["machines"]["20,20"] = {{"type", "furnace"}, {"item_id", "ore_cu"}, {"unit", "ticks"}, {"ticks_left", 1}};
  // With two ticks left, this furnace finishes on the second step, one after the first furnace.
  d.record()["machines"]["21,20"] = {{"type", "furnace"}, {"item_id", "ore_cu"}, {"unit", "ticks"}, {"ticks_left", 2}};
  // The first step starts well before midnight, so the machine line is alone on the lane.
  d.record()["run"]["time_min"] = 1400;
  d.controller().advance_world_clock_tick();
  EXPECT_EQ(status(d), voiced("Machine ready—collect the finished goods."));
  // A step adds ten minutes: 1430 becomes 1440, which is midnight. The second furnace finishes in
  // the same step, and the late-night line must be the one left standing.
  d.record()["run"]["time_min"] = 1430;
  d.controller().advance_world_clock_tick();  // the second machine and midnight in one step
  EXPECT_EQ(status(d), voiced(FrameClock::late_night_warning(1440)));
  const auto sounds = d.sounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "blip"), sounds.end());
  // 1550 plus 10 is 1560, or 26 hours, which is 2 in the morning of the same game day. The step
  // reports it through its return value.
  d.record()["run"]["time_min"] = 1550;
  EXPECT_EQ(d.controller().advance_world_clock_tick(), "2am");
}

TEST(ControllerAudit, OffUnlessFlaggedAndNumberedFromOne) {
  PlayDriver d(options());
  GameController& c = d.controller();
  // The bare 7 is no event object. It is skipped and uses up no number, so "plant" gets seq 2 and
  // not 3.
  const Json events = Json::array({{{"type", "till"}}, 7, {{"type", "plant"}}});
  c._record_agent_economy_events(events, "farm_tool");
  EXPECT_TRUE(c.agent_economy_events().empty());
  c.set_meta("agent_economy_audit_enabled", true);
  c._record_agent_economy_events(events, "farm_tool");
  ASSERT_EQ(c.agent_economy_events().size(), 2u);
  EXPECT_EQ(c.agent_economy_events()[1]["seq"], 2);
  EXPECT_EQ(c.agent_economy_events()[1]["source"], "farm_tool");
  // A reset empties the list and restarts the numbering, while the audit stays switched on.
  c.reset_agent_economy_events();
  c._record_agent_economy_events(events, "eat");
  EXPECT_EQ(c.agent_economy_events()[0]["seq"], 1);
}

// A status or hint would empty the box while its sequence runs on, and a screen or the title
// would open over it: under a dialogue these keys wait, and each acts once it has closed.
TEST(ControllerInput, KeysUnderADialogueWaitForItToClose) {
  // The hint naming the selected slot is on the lane.
  const auto hinted = [](PlayDriver& d) {
    GameController& c = d.controller();
    // The hint is built from the item selected at the time of the check, so it names the new slot
    // only if the input really changed the selection.
    const std::string hint = Hotbar::selection_hint(testing::shipped_content(), c._selected_item(), c.touch_ui_enabled());
    return status(d) == voiced(hint);
  };
  const auto bag_open = [](PlayDriver& d) { return d.controller().bag()->visible(); };
  const auto journal_open = [](PlayDriver& d) { return d.controller().journal()->visible(); };
  struct Case {
    const char* name;
    // The button cases need a touch screen; the key and wheel cases run without one.
    bool touch;
    std::function<void(PlayDriver&)> act;
    std::function<bool(PlayDriver&)> acted;
  };
  const Case cases[] = {
      {"the bag key", false, [](PlayDriver& d) { d.press(Key::b); }, bag_open},
      {"the other bag key", false, [](PlayDriver& d) { d.press(Key::i); }, bag_open},
      {"the journal key", false, [](PlayDriver& d) { d.press(Key::j); }, journal_open},
      {"the other journal key", false, [](PlayDriver& d) { d.press(Key::tab); }, journal_open},
      {"the reset key", false, [](PlayDriver& d) { d.press(Key::r); }, [](PlayDriver& d) { return title(d).visible(); }},
      {"a slot key", false, [](PlayDriver& d) { d.press(Key::num_2); }, hinted},
      {"the wheel", false, [](PlayDriver& d) { d.wheel(+1); }, hinted},
      {"the BAG button", true,
       [](PlayDriver& d) { d.tap(d.controller().mobile_controls()->bag_rect().center()); }, bag_open},
      {"a slot button", true,
       [](PlayDriver& d) { d.tap(d.controller().mobile_controls()->slot_rect(1).center()); }, hinted},
  };
  for (const Case& k : cases) {
    PlayDriver d(options(nullptr, k.touch));
    GameController& c = d.controller();
    d.press(Key::enter);  // NEW FARM: the day-one intro is up
    ASSERT_TRUE(c._dialogue_is_open()) << k.name;
    const std::string text = c.hud()->dialogue_text();
    // Text, position in the sequence and number of saves are noted before the input, and all three
    // must be the same after it.
    const std::size_t index = c.dialogue_index();
    const std::size_t saves = c.save_calls().size();
    k.act(d);
    EXPECT_FALSE(k.acted(d)) << k.name;
    EXPECT_EQ(c.hud()->dialogue_text(), text) << k.name;
    EXPECT_EQ(c.dialogue_index(), index) << k.name;
    EXPECT_EQ(c.save_calls().size(), saves) << k.name;
    EXPECT_FALSE(title(d).visible()) << k.name;
    EXPECT_FALSE(c.bag()->visible()) << k.name;
    EXPECT_FALSE(c.journal()->visible()) << k.name;
    // The title locks the hero when it opens, so an unlocked hero is one more sign that the reset
    // key did nothing.
    EXPECT_FALSE(c.hero()->body.input_locked) << k.name;

    // A positive result means there was still dialogue to go through, so the input had not ended
    // the intro early.
    EXPECT_GT(d.finish_dialogue(), 0) << k.name;
    // This flag shows that the intro ran to its proper end after the input.
    EXPECT_TRUE(json::get_bool(d.record()["flags"], "day1_intro")) << k.name;
    k.act(d);
    EXPECT_TRUE(k.acted(d)) << k.name << ": once the dialogue has closed";
  }
}

TEST(ControllerInput, TheFirstTouchSwitchesTouchModeForGood) {
  PlayDriver d(options());
  d.press(Key::enter);
  d.finish_dialogue();  // the day-one intro
  EXPECT_FALSE(d.controller().touch_ui_enabled());
  d.tap({500, 100});
  EXPECT_TRUE(d.controller().touch_ui_enabled());
  // A key press after the tap must not bring the keyboard wording back: the hint still tells the
  // player to tap USE.
  d.press(Key::num_2);
  EXPECT_NE(status(d).find("tap USE"), std::string::npos) << status(d);
}

// Under the bag, the journal, the shop or the selection list the frame stands still: no clock,
// no autosave, no status timer; it goes on once the screen closes.
TEST(ControllerFrame, AnOpenScreenHoldsTheClockTheAutosaveAndTheStatusTimer) {
  struct Case {
    // The bag and the journal open by key; the shop and the list are opened by calling the
    // controller, so no counter or elevator is needed.
    const char* name;
    std::function<void(PlayDriver&)> open;
    std::function<Screen*(GameController&)> screen;
  };
  const Case cases[] = {
      {"the bag", [](PlayDriver& d) { d.press(Key::b); }, [](GameController& c) -> Screen* { return c.bag(); }},
      {"the journal", [](PlayDriver& d) { d.press(Key::j); }, [](GameController& c) -> Screen* { return c.journal(); }},
      {"the shop", [](PlayDriver& d) { d.controller()._open_shop("biscuit"); },
       [](GameController& c) -> Screen* { return c.shop(); }},
      {"the selection list",
       [](PlayDriver& d) {
         d.controller()._open_selection_menu("elevator", "Mine Elevator",
                                             Json::array({Json{{"label", "Floor 5"}, {"floor", 5}}}));
       },
       [](GameController& c) -> Screen* { return c.selection_menu(); }},
  };
  for (const Case& k : cases) {
    // A continued farm, with the day and time set in its save, gives a known start of 600 minutes
    // for the clock checks.
    auto d = testing::continue_saved_farm([](Json& r) {
      r["day"] = 1;
      r["run"]["time_min"] = 600;
    });
    ASSERT_NE(d, nullptr) << k.name;
    GameController& c = d->controller();
    const auto minutes = [&] { return json::get_int(d->record()["run"], "time_min"); };
    d->wait(1.0);  // part of a tick gathered, and of the autosave's five seconds
    k.open(*d);
    ASSERT_TRUE(k.screen(c)->visible()) << k.name;
    // Set after the screen has opened, so the timer read below belongs to this line and not to one
    // posted on opening.
    c._set_status("a line that waits");
    const double seconds = c.status_seconds();
    const double gathered = c.clock_accumulator();
    const std::size_t saves = c.save_calls().size();
    d->wait(12.0);
    EXPECT_EQ(minutes(), 600) << k.name;
    // Exact equality is intended for these doubles: a held timer must not move by even one frame.
    EXPECT_EQ(c.clock_accumulator(), gathered) << k.name;
    EXPECT_EQ(c.save_calls().size(), saves) << k.name;
    EXPECT_EQ(c.status_seconds(), seconds) << k.name;
    EXPECT_EQ(status(*d), voiced("a line that waits")) << k.name;

    k.screen(c)->close();
    ASSERT_FALSE(k.screen(c)->visible()) << k.name;
    // Together with the second waited before the screen opened, this is enough for a clock tick
    // and an autosave. The status line must also run out within it.
    d->wait(5.0);
    EXPECT_GT(minutes(), 600) << k.name;
    EXPECT_GT(c.save_calls().size(), saves) << k.name;
    EXPECT_EQ(c.save_calls().back().reason, "autosave") << k.name;
    EXPECT_EQ(status(*d), "") << k.name;
  }
}

// A developer start plays a fresh farm beside the player's save and never writes: not a stroke,
// not the timed autosave, not a pause, a focus loss or the close.
TEST(ControllerDevStart, NothingIsEverSaved) {
  auto storage = std::make_shared<MemoryStorage>();
  {
    GameState g(testing::shipped_content(), storage);
    g.new_game("Pippo", 11);
    // An unusual amount marks the player's farm, so loading it by mistake would show in the gold.
    g.data["gold"] = 777;
    ASSERT_TRUE(g.save_game("autosave"));
  }
  const std::string players = *storage->peek(std::string(SAVE_MAIN_FILE));
  // Forgets the calls made while preparing the save, so an open for writing found later must come
  // from the developer start.
  storage->clear_calls();
  PlayDriverOptions o = options(storage);
  o.dev_map = "farm";
  PlayDriver d(o);
  GameController& c = d.controller();
  EXPECT_FALSE(title(d).visible());
  EXPECT_NE(json::get_int(d.record(), "gold"), 777) << "the player's farm is not loaded";
  // Closes any dialogue from the start, since an open one could hold back the keys below.
  c.hud()->set_dialogue("", "");
  // From (15, 11) facing down, the stroke lands on (15, 12), the tile looked up in the tilled
  // record.
  c.hero()->set_spawn(testing::tile_stand_point({15, 11}));
  testing::face(d, Key::down);
  d.press(Key::num_1);
  d.press(Key::c);
  d.wait(0.4);
  EXPECT_TRUE(json::has(d.record()["farm"]["tilled"], "15,12")) << "the stroke played";
  // Passes the five-second autosave interval with a changed farm, so a timed save would have
  // something to write.
  d.wait(6.0);
  for (auto n : {AppNotification::focus_out, AppNotification::focus_in, AppNotification::paused,
                 AppNotification::resumed, AppNotification::close_request})
    d.notify(n);
  // Checked at each level: no save call in the controller, no write counted by the driver, no file
  // opened for writing in the storage, and the player's file unchanged byte for byte.
  EXPECT_TRUE(c.save_calls().empty());
  EXPECT_EQ(d.save_writes(), 0);
  for (const auto& call : storage->calls()) EXPECT_NE(call.op, MemoryStorage::Op::open_write) << call.name;
  EXPECT_EQ(*storage->peek(std::string(SAVE_MAIN_FILE)), players);
}

}  // namespace
}  // namespace loamridge
