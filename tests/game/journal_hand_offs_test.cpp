// The journal in the running game: its key, the title's options, the scenes it hands to the
// dialogue and a restored backup.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "record/save.hpp"
#include "support/game_fixture.hpp"
#include "support/walk_path.hpp"
#include "ui/journal/depth_cards.hpp"
#include "ui/journal/journal.hpp"
#include "ui/text.hpp"
#include "ui/title_screen.hpp"

namespace loamridge {
namespace {

// Drives whole play sessions through PlayDriver and checks how the journal passes control to and
// from the title, the HUD's dialogue and the save system. Key presses and taps go in at the
// driver; results are read from the live record, the HUD and the hero's two locks. An open journal
// holds `input_locked`, while a dialogue holds `movement_locked()`, so a hand-off shows as one
// lock replacing the other. The helpers build farms in memory storage and walk menus by key, and
// they rely on the screen they name being on show when they are called.
PlayDriverOptions shared_options(std::shared_ptr<MemoryStorage> storage = nullptr) {
  PlayDriverOptions o;
  o.content = &testing::shipped_content();
  o.storage = std::move(storage);
  return o;
}

Journal& journal_of(PlayDriver& d) { return *d.controller().journal(); }

// Walks one full cycle: the key opens the journal on the pack tab, one press of Q reaches
// SETTINGS, and a toggle there is saved at once rather than when the journal closes. The lock is
// checked before, during and after, because a hero left locked could not be played on.
TEST(JournalHandOffs, TheJournalKeyOpensItLockedAndASettingToggles) {
  PlayDriver d(shared_options());
  d.press(Key::enter);  // NEW FARM
  d.finish_dialogue();  // the day-one intro
  GameController& c = d.controller();
  ASSERT_FALSE(c.hero()->body.input_locked);
  d.press(Key::j);
  Journal& j = journal_of(d);
  ASSERT_TRUE(j.visible());
  EXPECT_EQ(j.tab(), Journal::TAB_PACK);
  EXPECT_TRUE(c.hero()->body.input_locked);
  d.frame();
  EXPECT_TRUE(d.last_frame().drew_text("LOAMRIDGE JOURNAL"));

  d.press(Key::q);  // to SETTINGS
  EXPECT_EQ(j.tab(), Journal::TAB_SETTINGS);
  // Counted after the journal is open, so that the later comparison measures the toggle alone:
  // exactly one write.
  const int writes = d.save_writes();
  d.press(Key::enter);
  EXPECT_EQ(d.record()["settings"]["music_volume"], 0.0);
  EXPECT_EQ(d.save_writes(), writes + 1);
  d.frame();
  EXPECT_TRUE(d.last_frame().drew_text(normalize_voice_text("Music · off")));

  d.press(Key::tab);  // the journal key closes it too
  EXPECT_FALSE(j.visible());
  EXPECT_FALSE(c.hero()->body.input_locked);
}

// Activating a stack that is already pinned works as a shortcut: it selects the favourite slot and
// closes the journal in the same press.
TEST(JournalHandOffs, APackStackSelectsTheSlotThatPinsIt) {
  PlayDriver d(shared_options());
  d.press(Key::enter);
  d.finish_dialogue();  // the day-one intro
  d.press(Key::j);
  Journal& j = journal_of(d);
  // Three presses for the third stack mean that a freshly opened pack page has its selection one
  // step before the first stack.
  for (int i = 0; i < 3; ++i) d.press(Key::down);  // the third stack, the axe, pinned to slot 2
  d.press(Key::enter);
  EXPECT_FALSE(j.visible());
  EXPECT_EQ(d.controller().selected_slot(), 2);
}

// A second driver with its own record exports the backup, so the gold amount can reach the tested
// farm only through the code on the clipboard.
TEST(JournalHandOffs, ARestoreReloadsTheFarmWithItsStatus) {
  PlayDriver source(shared_options());
  source.press(Key::enter);
  source.record()["gold"] = 2468;
  const std::string code = source.game().export_base64();

  PlayDriver d(shared_options());
  d.press(Key::enter);
  d.finish_dialogue();  // the day-one intro
  d.host().clipboard = code;
  d.press(Key::j);
  d.press(Key::q);
  // Five steps down from the first row of SETTINGS reach the restore row. A row added or moved
  // above it changes this number, here and in restore_on_settings.
  for (int i = 0; i < 5; ++i) d.press(Key::down);
  d.press(Key::enter);
  // The first Enter only asks for confirmation; the farm is replaced by the second.
  ASSERT_TRUE(journal_of(d).confirming_import());
  d.press(Key::enter);
  EXPECT_FALSE(journal_of(d).visible());
  EXPECT_EQ(d.record()["gold"], 2468);
  EXPECT_EQ(d.controller().hud()->status_text(), normalize_voice_text("Backup restored."));
  // The restore reloads the farm while the journal still holds the hero, so the lock has to be
  // released along the way.
  EXPECT_FALSE(d.controller().hero()->body.input_locked);
}

// Opens BUNDLES the way the shelter board does and activates the card of `bundle`.
void donate_from_the_board(PlayDriver& d, const std::string& bundle) {
  GameController& c = d.controller();
  c._open_journal_at(Journal::TAB_BUNDLES);
  Journal& j = journal_of(d);
  // A failed ASSERT leaves this helper only, and the calling test goes on with its next line.
  ASSERT_TRUE(j.visible());
  ASSERT_EQ(j.tab(), Journal::TAB_BUNDLES);
  ASSERT_TRUE(c.hero()->body.input_locked);
  const auto cards = j.depth_card_state(Journal::TAB_BUNDLES);
  // The card is found by its key, not by a fixed position, so the order of the cards may change
  // without breaking the callers.
  const auto at = std::find_if(cards.begin(), cards.end(), [&](const DepthCardRow& card) { return card.key == bundle; });
  ASSERT_NE(at, cards.end());
  // The page opens with its first card selected, so the card's index is the number of presses: a
  // card at index 2 takes two.
  for (auto i = at - cards.begin(); i > 0; --i) d.press(Key::down);
  d.press(Key::enter);
}

// Searches the calls of the whole session, not just the latest one, so a match shows that such a
// save was asked for at some point.
bool saved_for(const GameController& c, const std::string& reason) {
  const auto& calls = c.save_calls();
  return std::any_of(calls.begin(), calls.end(), [&](const auto& call) { return call.reason == reason; });
}

// Compares two batches of donation events: a restored wing only sets the status line and leaves
// the journal open, while the kitchen scene needs the dialogue and so closes it.
TEST(JournalHandOffs, AWingDonationShowsItsStatusAndTheKitchenClosesTheJournal) {
  PlayDriver d(shared_options());
  d.press(Key::enter);
  d.finish_dialogue();  // the day-one intro
  Json& r = d.record();
  // The donations are written straight into the record, so that the three potatoes are the last
  // thing the garden wing waits for and a single activation completes it.
  r["flags"]["wing_unlocked_garden"] = true;
  r["bundles"]["summer_basket"]["donated"] = {{"n0", 3}, {"n1", 3}, {"n2", 5}, {"n3", 1}};
  r["bundles"]["prize_produce"]["donated"] = {{"n0", 5}};
  r["bundles"]["spring_basket"]["donated"] = {{"n0", 5}, {"n1", 3}, {"n2", 3}};
  r["inventory"].push_back({{"id", "potato"}, {"qty", 3}});
  donate_from_the_board(d, "spring_basket");
  EXPECT_TRUE(journal_of(d).visible());  // no scene in this batch
  EXPECT_EQ(d.controller().hud()->status_text(), normalize_voice_text("Garden Wing restored!"));
  // The status line alone would not show that the donation was kept, so the save request it makes
  // is checked by its reason.
  EXPECT_TRUE(saved_for(d.controller(), "menu"));

  // The garden wing came from the donation above; setting the creek by hand makes the second.
  r["wings"]["creek"] = true;  // two wings: the hearth opens
  // The fund takes only what it still lacks: with 2400 already in, 100 of the 500 gold goes to it
  // and 400 stays.
  r["bundles"]["hearth_fund"]["donated"] = {{"n0", 2400}};
  r["gold"] = 500;
  // The wing donation left the journal open, so it is closed here to let the helper open it anew
  // with the selection back at the top.
  journal_of(d).close();
  donate_from_the_board(d, "hearth_fund");
  EXPECT_EQ(r["gold"], 400);
  EXPECT_FALSE(journal_of(d).visible());  // closed for the kitchen scene
}

// The intro is not played out first here. That does not disturb the last check, because a dialogue
// holds the hero through `movement_locked()` and leaves `input_locked` to the journal.
TEST(JournalHandOffs, OpeningAtATabLocksTheHeroUntilItCloses) {
  PlayDriver d(shared_options());
  d.press(Key::enter);
  GameController& c = d.controller();
  c._open_journal_at(Journal::TAB_CALENDAR);
  EXPECT_EQ(journal_of(d).tab(), Journal::TAB_CALENDAR);
  EXPECT_TRUE(c.hero()->body.input_locked);
  d.press(Key::escape);
  EXPECT_FALSE(journal_of(d).visible());
  EXPECT_FALSE(c.hero()->body.input_locked);
}

TEST(JournalHandOffs, OnAPhoneAPageOpeningHidesTheTouchLayerAndADialogueKeepsTheJournalShut) {
  PlayDriverOptions o = shared_options();
  o.touch_screen = true;
  o.window = {720, 1280};
  PlayDriver d(o);
  d.press(Key::enter);
  // An empty text clears the day-one intro, so that the touch layer is on show before the journal
  // opens.
  d.controller().hud()->set_dialogue("", "");
  d.frame();
  MobileControls& touch = *d.controller().mobile_controls();
  ASSERT_TRUE(touch.visible());
  d.controller()._open_journal_at(Journal::TAB_CALENDAR);
  // No frame runs between opening and this check, so the layer has to be hidden by the opening
  // itself, and likewise brought back by the closing.
  EXPECT_FALSE(touch.visible());
  journal_of(d).close();
  EXPECT_TRUE(touch.visible());

  d.controller().hud()->set_dialogue("Nana waves from the porch.", "NANA");
  // Both ways in, the book button and the J key, are tried while the line is showing, and one
  // check afterwards covers the two.
  d.tap(touch.book_rect().center());
  d.press(Key::j);
  EXPECT_FALSE(journal_of(d).visible());
}

// A farm saved to memory with the day-one story seen, waiting at the title.
std::shared_ptr<MemoryStorage> saved_farm() {
  auto storage = std::make_shared<MemoryStorage>();
  GameState g(testing::shipped_content(), storage);
  g.new_game("Pippo", 11);
  // With both flags set, CONTINUE leads straight into free play; otherwise the intro would hold
  // the hero and the tests would have to dismiss it.
  g.data["flags"]["day1_intro"] = true;
  g.data["flags"]["day1_beat"] = true;
  // EXPECT rather than ASSERT, because a fatal assertion can be used only in a function returning
  // void and this one returns the storage.
  EXPECT_TRUE(g.save_game("autosave"));
  return storage;
}

// A farm written by a newer build, which blocks saving from start-up on.
std::shared_ptr<MemoryStorage> newer_farm() {
  auto storage = std::make_shared<MemoryStorage>();
  // The farm is built over a throwaway storage of its own, so the returned storage holds nothing
  // but the main file put there below.
  GameState newer(testing::shipped_content(), std::make_shared<MemoryStorage>());
  newer.new_game("Pippo", 3);
  // Raised after new_game has filled the record; 9 is above SAVE_VERSION, which is what makes the
  // loading side refuse the file.
  newer.data["v"] = 9;
  storage->put(std::string(SAVE_MAIN_FILE), json::dump_sorted(newer.data));
  return storage;
}

// The title's selection walked to OPTIONS and activated.
void choose_options(PlayDriver& d) {
  TitleScreen& title = *d.controller().title();
  // Which buttons exist depends on the farm found in storage, so the position of OPTIONS is looked
  // up instead of being fixed.
  const auto rows = title.buttons();
  const auto at = std::find_if(rows.begin(), rows.end(), [](const TitleButtonRow& r) { return r.button == TitleButton::options; });
  ASSERT_NE(at, rows.end());
  for (auto i = at - rows.begin(); i > 0; --i) d.press(Key::down);
  // Confirms that the presses landed on the row before Enter activates it; a skipped row would
  // otherwise start something else.
  ASSERT_EQ(title.selected(), at - rows.begin());
  d.press(Key::enter);
}

TEST(JournalHandOffs, TheTitlesOptionsOpenSettingsAndClosingGoesBackToTheTitle) {
  // Runs the same path for both kinds of input, since the title's buttons, the way back and the
  // touch layer differ between them.
  for (const bool touch : {false, true}) {
    SCOPED_TRACE(touch ? "touch" : "keys");
    PlayDriverOptions o = shared_options(saved_farm());
    o.touch_screen = touch;
    PlayDriver d(o);
    GameController& c = d.controller();
    TitleScreen& title = *c.title();
    const auto rows = title.buttons();
    // The three flags stand for a farm to continue, a newer save found, and a touch screen.
    ASSERT_EQ(rows, title_buttons(true, false, touch));
    choose_options(d);

    Journal& j = journal_of(d);
    // The title steps aside for the journal, but play has not begun: the hero stays locked and the
    // HUD and touch layer stay hidden until CONTINUE.
    EXPECT_FALSE(title.visible());
    ASSERT_TRUE(j.visible());
    EXPECT_EQ(j.tab(), Journal::TAB_SETTINGS);
    EXPECT_TRUE(c.hero()->body.input_locked);
    EXPECT_FALSE(c.hud()->visible());
    EXPECT_FALSE(c.mobile_controls()->visible());
    const int writes = d.save_writes();
    d.press(Key::enter);  // music off, from the title as in play
    EXPECT_EQ(d.record()["settings"]["music_volume"], 0.0);
    EXPECT_EQ(d.save_writes(), writes + 1);

    // Back by Esc on a keyboard, by the close button on a phone.
    if (touch) {
      d.frame();
      d.tap(j.close_rect().center());
    } else {
      d.press(Key::escape);
    }
    EXPECT_FALSE(j.visible());
    ASSERT_TRUE(title.visible());
    // Opened afresh: the same buttons, the first one selected, no confirm and no notice.
    EXPECT_EQ(title.buttons(), rows);
    EXPECT_EQ(title.selected(), 0);
    EXPECT_FALSE(title.confirm_pending());
    EXPECT_TRUE(title.notice().empty());
    EXPECT_TRUE(c.hero()->body.input_locked);
    EXPECT_FALSE(c.hud()->visible());
    EXPECT_FALSE(c.mobile_controls()->visible());
    d.press(Key::j);  // the title keeps the journal key
    EXPECT_FALSE(j.visible());
    d.press(Key::down);  // and takes the keys itself
    EXPECT_EQ(title.selected(), 1);
    // Moves the selection back to the first row, so that the next Enter is CONTINUE and not the
    // second button.
    d.press(Key::up);

    d.press(Key::enter);  // CONTINUE
    EXPECT_FALSE(title.visible());
    EXPECT_FALSE(c.hero()->body.input_locked);
    EXPECT_TRUE(c.hud()->visible());
    EXPECT_EQ(c.mobile_controls()->visible(), touch);
    // CONTINUE must not bring back the old volume: the change made from the title is still in the
    // record.
    EXPECT_EQ(d.record()["settings"]["music_volume"], 0.0);
  }
}

// Opening the title again drops the one-time notice, but the refused farm still cannot be
// continued, so the first button starts a new one.
TEST(JournalHandOffs, BackFromTheOptionsTheNewerSavesNoticeIsGoneAndNoContinueAppears) {
  PlayDriver d(shared_options(newer_farm()));
  TitleScreen& title = *d.controller().title();
  ASSERT_FALSE(title.notice().empty());
  ASSERT_EQ(title.buttons(), title_buttons(false, true, false));
  choose_options(d);
  ASSERT_TRUE(journal_of(d).visible());
  d.press(Key::escape);
  ASSERT_TRUE(title.visible());
  EXPECT_TRUE(title.notice().empty());
  EXPECT_EQ(title.buttons(), title_buttons(false, false, false));
  EXPECT_EQ(title.buttons()[0].label, "START NEW FARM");
  EXPECT_EQ(title.selected(), 0);
}

TEST(JournalHandOffs, TheKitchenAndTheFinaleCloseTheJournalAndPlayTheirBeats) {
  const Json& finale = testing::shipped_content().section("bundles")["meta"]["finale"]["beats"];
  // The cases below read finale[0] and take the number of beats from the content, so an empty or
  // missing list has to stop the test here.
  ASSERT_TRUE(finale.is_array());
  ASSERT_FALSE(finale.empty());
  const Json kitchen = Json::array({{{"type", "scene"}, {"id", "kitchen"}}});
  const Json finale_event = Json::array({{{"type", "finale"}, {"scene", "shelter_finale"}, {"pups", true}}});
  // One batch of events, with the opening line and the number of beats expected from the scene
  // that wins.
  struct Case {
    const char* name;
    Json events;
    std::string first_line;
    std::size_t beats;
  };
  // When a batch carries both scenes, the last one plays and the other is dropped, not queued:
  // finale then kitchen shows the three kitchen beats and then the dialogue ends.
  const Case cases[] = {
      {"the kitchen", kitchen, "Would you look at that: the old stove is lit again!", 3},
      {"the finale", finale_event, json::get_str(finale[0], "text"), finale.size()},
      {"a finale after the kitchen", Json::array({kitchen[0], finale_event[0]}), json::get_str(finale[0], "text"),
       finale.size()},
      {"the kitchen after the finale", Json::array({finale_event[0], kitchen[0]}),
       "Would you look at that: the old stove is lit again!", 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PlayDriver d(shared_options());
    d.press(Key::enter);
    d.finish_dialogue();  // the day-one intro
    GameController& c = d.controller();
    c._open_journal_at(Journal::TAB_BUNDLES);
    ASSERT_TRUE(journal_of(d).visible());
    // Hands the events straight to the controller, so no donation has to be set up to produce
    // them.
    c._journal_state_changed(k.events);
    EXPECT_FALSE(journal_of(d).visible());
    EXPECT_EQ(c.hud()->dialogue_text(), normalize_voice_text(k.first_line));
    EXPECT_EQ(c.hud()->dialogue_speaker(), "NANA");
    // The journal let go of the hero; the dialogue holds it instead.
    EXPECT_FALSE(c.hero()->body.input_locked);
    EXPECT_TRUE(c.hero()->body.movement_locked());
    // The first beat is already showing, so counting starts at one: three beats give two changes
    // of text, and the press after the last one closes the dialogue.
    std::size_t shown = 1;
    std::string line = c.hud()->dialogue_text();
    // The limit of 32 presses ends the loop even if the dialogue never closes; the checks after it
    // then fail instead of the test hanging.
    for (int presses = 0; presses < 32 && c._dialogue_is_open(); ++presses) {
      d.press(Key::x);
      // A press that turns a page keeps the beat's text.
      if (c._dialogue_is_open() && c.hud()->dialogue_text() != line) {
        ++shown;
        line = c.hud()->dialogue_text();
      }
    }
    EXPECT_EQ(shown, k.beats);
    EXPECT_FALSE(c._dialogue_is_open());
    EXPECT_FALSE(journal_of(d).visible());
    EXPECT_FALSE(c.hero()->body.movement_locked());
  }
}

// SETTINGS is showing; the code on the clipboard is restored through its two presses.
void restore_on_settings(PlayDriver& d, const std::string& code) {
  // The clipboard is filled before the restore row is activated, since that row takes its code
  // from there.
  d.host().clipboard = code;
  ASSERT_EQ(journal_of(d).tab(), Journal::TAB_SETTINGS);
  for (int i = 0; i < 5; ++i) d.press(Key::down);
  d.press(Key::enter);
  ASSERT_TRUE(journal_of(d).confirming_import());
  d.press(Key::enter);
}

// A saved position is kept as it is if the hero can stand on it; only then does he not go back to
// the farm's start.
TEST(JournalHandOffs, ARestoredFarmSpotWhereTheHeroCanStandIsKept) {
  PlayDriver d(shared_options());
  d.press(Key::enter);
  d.finish_dialogue();  // the day-one intro
  GameController& c = d.controller();
  const WorldMap& farm = c.world()->world_map();
  ASSERT_EQ(farm.map_id(), "farm");
  const TilePos start = foot_tile(farm.start_position());
  // Far enough from the start that a fall back to it would show.
  std::optional<PixelPos> spot;
  // Both loops stop at the first match, since their conditions test `spot`. The search begins six
  // tiles right of and six above the start.
  for (int dy = -6; dy <= 6 && !spot; ++dy) {
    for (int dx = 6; dx >= -6 && !spot; --dx) {
      const TilePos t{start.x + dx, start.y + dy};
      // The distance is counted in steps along the axes: an offset of (3, -1) gives 4 and is
      // skipped, while (3, -2) gives 5 and is tried.
      if (std::abs(dx) + std::abs(dy) < 5 || !farm.can_occupy(testing::tile_stand_point(t))) continue;
      // Standing room is not enough, as a closed-off pocket has that too; a walkable path from the
      // start is required as well.
      if (!testing::open_path(farm, start, t).empty()) spot = testing::tile_stand_point(t);
    }
  }
  ASSERT_TRUE(spot) << "no open tile near the farm's start";

  GameState source(testing::shipped_content(), std::make_shared<MemoryStorage>());
  source.new_game("Pippo", 5);
  source.data["pos"] = {{"map", "farm"}, {"x", spot->x}, {"y", spot->y}};
  const std::string code = source.export_base64();
  d.press(Key::j);
  d.press(Key::q);
  restore_on_settings(d, code);
  EXPECT_EQ(c.hud()->status_text(), normalize_voice_text("Backup restored."));
  EXPECT_EQ(c.world()->world_map().map_id(), "farm");
  // One frame runs before the position is read, so that a correction made by the first update
  // would also show.
  d.frame();
  EXPECT_EQ(c.hero()->body.position, *spot);
  EXPECT_EQ(d.record()["pos"]["x"], spot->x);
  EXPECT_EQ(d.record()["pos"]["y"], spot->y);
}

// Restores twice while saving is blocked, once from the title and once in play. The farm in memory
// changes both times, and the file of the newer build must stay byte for byte as it was.
TEST(JournalHandOffs, ARestoreWhileSavingIsBlockedSaysWhyAndWritesNothing) {
  auto storage = newer_farm();
  // Copied before the driver starts, because the comparison at the end needs the bytes as they
  // were then.
  const std::string on_disk = *storage->peek(std::string(SAVE_MAIN_FILE));
  // The expected text takes the current version from SAVE_VERSION, so raising that does not break
  // the test as long as it stays below 9. The escaped bytes are a dash in UTF-8.
  const std::string reason = "save at " + std::string(SAVE_MAIN_FILE) + " is version 9; this build understands <= " +
                             std::to_string(SAVE_VERSION) + " \xe2\x80\x94 update the app to keep playing this farm";
  // Each call makes a complete farm past its intro; the two gold amounts differ so that the second
  // restore cannot be mistaken for the first.
  const auto code_with_gold = [](int gold) {
    GameState source(testing::shipped_content(), std::make_shared<MemoryStorage>());
    source.new_game("Pippo", 5);
    source.data["flags"]["day1_intro"] = true;
    source.data["flags"]["day1_beat"] = true;
    source.data["gold"] = gold;
    return source.export_base64();
  };

  PlayDriver d(shared_options(storage));
  GameController& c = d.controller();
  ASSERT_TRUE(d.game().save_write_blocked);
  ASSERT_EQ(d.game().save_block_reason, reason);
  TitleScreen& title = *c.title();
  choose_options(d);
  const int writes = d.save_writes();
  restore_on_settings(d, code_with_gold(2468));

  // From the title's options: the restored farm for this session, the reason on the status line.
  EXPECT_FALSE(journal_of(d).visible());
  ASSERT_TRUE(title.visible());
  // The restored farm can be continued although it was never written, so the first button is now
  // CONTINUE.
  EXPECT_EQ(title.buttons(), title_buttons(true, false, false));
  EXPECT_EQ(d.record()["gold"], 2468);
  EXPECT_EQ(c.hud()->status_text(), normalize_voice_text(reason));
  EXPECT_EQ(journal_of(d).notice(), "Backup loaded for this session but could NOT be saved \xe2\x80\x94 " + reason + ".");
  // A backup of a readable version does not lift the block, which protects the file on disk and
  // not the farm in memory.
  EXPECT_TRUE(d.game().save_write_blocked);

  // In play, over the visible HUD.
  d.press(Key::enter);  // CONTINUE
  ASSERT_FALSE(title.visible());
  d.press(Key::j);
  d.press(Key::q);
  restore_on_settings(d, code_with_gold(1357));
  EXPECT_FALSE(journal_of(d).visible());
  EXPECT_FALSE(c.hero()->body.input_locked);
  EXPECT_EQ(d.record()["gold"], 1357);
  EXPECT_EQ(c.hud()->status_text(), normalize_voice_text(reason));
  // The same reason was already set by the first restore, so the text alone would prove little;
  // the line must also be on show.
  EXPECT_TRUE(c.hud()->status_shown());

  // The count was taken before the first restore, so this covers both of them.
  EXPECT_EQ(d.save_writes(), writes);
  EXPECT_EQ(*storage->peek(std::string(SAVE_MAIN_FILE)), on_disk);
}

}  // namespace
}  // namespace loamridge
