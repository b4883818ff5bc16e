/*
 * Drives the journal through key presses and taps sent to a node tree, then checks its rows,
 * notices, drawn records, signals and the save held in memory storage. The rigs build a game over
 * the shipped content or a small written one, and hand it to a journal that reads and changes the
 * same record the tests edit. Tests often save with the reason "quit" first, so that the reason
 * found later tells whether an action wrote a new save. Many cases are tables whose sizes follow
 * from the window, since the layout is computed from it.
 */
#include "ui/journal/journal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "platform/host.hpp"
#include "platform/recording_canvas.hpp"
#include "platform/storage.hpp"
#include "record/base64.hpp"
#include "record/game_state.hpp"
#include "record/save.hpp"
#include "support/content_check.hpp"
#include "support/content_fixture.hpp"
#include "ui/journal/calendar_tab.hpp"
#include "ui/journal/craft_tab.hpp"
#include "ui/journal/friends_tab.hpp"
#include "ui/journal/mail_tab.hpp"
#include "ui/journal/settings_tab.hpp"
#include "ui/journal/skills_tab.hpp"
#include "record/validator.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"

namespace loamridge {
namespace {

// A new game with its journal, still closed: a test calls open() itself. The host is declared
// before the tree because the tree's initializer takes it. Signals land in two lists, names in
// `events` and whole state_changed payloads in `changed`, so a test can also check that nothing
// was sent.
struct JournalRig {
  explicit JournalRig(Vec2 window = {960, 540}) : content(testing::shipped_content()) {
    storage = std::make_shared<MemoryStorage>();
    game = std::make_unique<GameState>(content, storage);
    game->new_game("Pippo", 11);
    tree.set_viewport_size_override(window);
    journal = tree.root().make_child<Journal>();
    journal->configure(game.get(), &content);
    journal->closed.connect([&] { events.push_back("closed"); });
    journal->item_activated.connect([&](const Json& item) { events.push_back("item:" + json::get_str(item, "id")); });
    journal->state_changed.connect([&](const Json& e) { changed.push_back(e); });
  }
  // Each press also checks that the journal took the key, so a test that uses this covers the
  // swallowing of input as well.
  void key(Key k) {
    auto e = InputEvent::key_event(k, true);
    tree.dispatch_input(e);
    EXPECT_TRUE(e.handled);
  }
  // A left button press without a release; unlike key(), it does not check that the event was
  // handled.
  void tap(Vec2 p) {
    auto e = InputEvent::mouse_button_event(MouseButton::left, true, p);
    tree.dispatch_input(e);
  }
  // Records a whole frame and returns it by value. The records that of() and texts() give are
  // pointers, so a caller that looks at them keeps the canvas in a variable.
  RecordingCanvas draw() {
    RecordingCanvas canvas(tree.viewport_size());
    tree.draw(canvas);
    return canvas;
  }
  FakeHost host;
  NodeTree tree{host};
  const ContentDb& content;
  std::shared_ptr<MemoryStorage> storage;
  std::unique_ptr<GameState> game;
  Journal* journal = nullptr;
  std::vector<std::string> events;
  std::vector<Json> changed;
};

// Twelve tabs share the window's width less 48 px. At 960 the pitch is 912 / 12 = 76, so tab 5
// starts at 24 + 380 = 404; at 640 it is 49.33, and the fraction must survive, hence the
// comparison in doubles. Ten rows are drawn at 360 px as at 540, so more height adds none there,
// while 300 px leaves room for seven.
TEST(JournalFrame, GeometryKeepsFractionsAndCountsDrawnRows) {
  struct Case {
    Vec2 window;
    int lines;
  };
  for (const Case c : {Case{{960, 540}, 10}, Case{{640, 360}, 10}, Case{{1280, 300}, 7}}) {
    JournalRig rig(c.window);
    Journal& j = *rig.journal;
    j.open();
    const double pitch = (c.window.x - 48) / 12;
    EXPECT_DOUBLE_EQ(j.tab_rect(5).x, 24 + 5 * pitch);
    EXPECT_DOUBLE_EQ(j.tab_rect(5).w, pitch - 3);
    EXPECT_EQ(j.visible_rows(), c.lines) << c.window.y;
    EXPECT_EQ(j.panel_rect(), (Rect2{14, 12, c.window.x - 28, c.window.y - 24}));
    EXPECT_EQ(j.line_row_rect(2), (Rect2{29, 137, c.window.x - 58, 20}));
  }
}

TEST(JournalFrame, TabKeysWrapAndEveryPressIsSwallowed) {
  JournalRig rig;
  Journal& j = *rig.journal;
  j.open();
  // PACK is the first of the twelve tabs, so one step back goes round to SETTINGS, the last. The
  // rows, by contrast, stop at their ends.
  rig.key(Key::q);
  EXPECT_EQ(j.tab(), Journal::TAB_SETTINGS);
  rig.key(Key::e);
  EXPECT_EQ(j.tab(), Journal::TAB_PACK);
  rig.key(Key::right);
  EXPECT_EQ(j.tab(), Journal::TAB_SKILLS);
  rig.key(Key::left);
  rig.key(Key::z);  // matches nothing, still handled
  EXPECT_EQ(j.tab(), Journal::TAB_PACK);
  rig.key(Key::up);
  EXPECT_EQ(j.selection(), 0);  // no wrap-around
  rig.key(Key::escape);
  EXPECT_FALSE(j.visible());
  EXPECT_EQ(rig.events, (std::vector<std::string>{"closed"}));
}

// Labels start at size 10, or 12 with large text, and shrink until the widest fits its tab.
// Nothing has been drawn, so widths are estimated: at 640 px a label has 49.33 - 5 = 44.33 px, and
// the nine letters of RESIDENTS need 44.55 at size 9 but 39.6 at size 8.
TEST(JournalFrame, TabFontShrinksWithTheWindowAndGrowsWithLargeText) {
  JournalRig wide({1280, 720});
  EXPECT_EQ(wide.journal->tab_font_size(), 10);
  wide.journal->configure_accessibility(Json{{"large_text", true}});
  EXPECT_EQ(wide.journal->tab_font_size(), 12);
  JournalRig narrow({640, 360});
  narrow.journal->configure_accessibility(Json{{"large_text", true}});
  const int size = narrow.journal->tab_font_size();
  EXPECT_GE(size, Journal::TAB_FONT_MIN);
  EXPECT_LT(size, 12);
  // Unread letters lengthen the MAIL label.
  EXPECT_EQ(narrow.journal->tab_label(Journal::TAB_MAIL), "MAIL");
}

TEST(JournalFrame, RegionsPutThePageButtonsBeforeTheRows) {
  JournalRig rig;
  Journal& j = *rig.journal;
  j.open(Journal::TAB_SETTINGS);
  const auto regions = j.pointer_regions();
  // One close button, twelve tabs, two page buttons and the six settings rows. That puts the page
  // buttons at indexes 13 and 14 and the first row at 15.
  ASSERT_EQ(regions.size(), 1u + 12 + 2 + 6);
  EXPECT_EQ(regions[0].id, "close");
  EXPECT_EQ(regions[1].id, "tab:0");
  EXPECT_EQ(regions[13].id, "page:-1");
  EXPECT_EQ(regions[15].id, "row:0");
  // Both the page button and the first row cover this point. The region listed first wins, so with
  // the rows in front the page buttons could not be tapped.
  EXPECT_EQ(j.pointer_element_at({960 - 90, 100}), "page:-1");  // the first row's right end
  EXPECT_EQ(j.pointer_element_at({200, 100}), "row:0");
  EXPECT_EQ(j.pointer_element_at({2000, 100}), "");
  const auto claims = j.pixel_evidence_claims();
  // The claim spans the first to the last of the six rows: the first starts at y = 93, the last
  // ends at 93 + 5 × 22 + 20 = 223.
  EXPECT_EQ(claims[1].rect, j.line_row_rect(0).merged(j.line_row_rect(5)));
}

TEST(JournalFrame, TheRecoveryNoticeShowsAtTheFirstOpeningOnly) {
  JournalRig rig;
  // Opening the journal shows the notice and erases this flag from the record, which is why the
  // second opening has nothing to show. The first opening is on CALENDAR, so the notice does not
  // depend on starting at PACK.
  rig.game->data["_recovered_previous"] = true;
  rig.journal->open(Journal::TAB_CALENDAR);
  EXPECT_EQ(rig.journal->notice(), Journal::RECOVERY_NOTICE);
  EXPECT_FALSE(json::has(rig.game->data, "_recovered_previous"));
  rig.journal->close();
  rig.journal->open();
  EXPECT_EQ(rig.journal->notice(), "");
}

TEST(JournalFrame, DrawsPanelTabsAndTheCurrentTabInAccent) {
  JournalRig rig;
  rig.journal->open(Journal::TAB_SETTINGS);
  const RecordingCanvas canvas = rig.draw();
  EXPECT_TRUE(canvas.drew_text("LOAMRIDGE JOURNAL"));
  EXPECT_TRUE(canvas.drew_text("PACK"));
  EXPECT_TRUE(canvas.drew_text("SETTINGS"));
  // Drawn text has passed through normalize_voice_text, so the expected label goes through it too.
  EXPECT_TRUE(canvas.drew_text(normalize_voice_text("Music · on")));
  const auto labels = canvas.texts("SETTINGS");
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->style.color, Palette::PAPER);
  bool accent_tab = false, paper_panel = false;
  for (const DrawRecord* r : canvas.of(DrawOp::rect)) {
    // Tab edges can be fractions, so the fill is drawn on the snapped rectangle and has to be
    // compared with that; index 11 is SETTINGS. The panel's edges are whole numbers at this window
    // size and need no snapping.
    if (r->color == Palette::ACCENT && r->rect == Paint::pixel_rect(rig.journal->tab_rect(11))) accent_tab = true;
    if (r->color == Palette::PAPER && r->rect == rig.journal->panel_rect()) paper_panel = true;
  }
  EXPECT_TRUE(accent_tab);
  EXPECT_TRUE(paper_panel);
  EXPECT_TRUE(canvas.drew_text("←/→ tabs · ↑/↓ select · Enter open · Esc close"));
}

// Puts a number or a string where the tabs look for objects and arrays. Each tab must still open,
// draw, take a key and list at least one row, so a tab that reads the record has to check the kind
// of a value before it uses it.
TEST(JournalFrame, EveryTabOpensOverARecordOfTheWrongKinds) {
  JournalRig rig;
  for (const char* key : {"settings", "mail", "flags", "skills", "hearts", "discovered_tastes", "inventory"})
    rig.game->data[key] = 7;
  rig.game->data["pending_rewards"] = "x";
  for (int tab = 0; tab < Journal::TAB_COUNT; ++tab) {
    rig.journal->open(tab);
    rig.draw();
    rig.key(Key::down);
    EXPECT_FALSE(rig.journal->rows().empty()) << tab;
  }
}

// Reads the reason out of the main save file as it now stands in storage. After a save with
// "quit", finding "menu" means that the action wrote again, and finding "quit" means that the main
// file was left alone. The two bracketed words keep a missing file apart from one that does not
// parse.
std::string saved_reason(const MemoryStorage& storage) {
  const auto text = storage.peek(std::string(SAVE_MAIN_FILE));
  if (!text) return "<none>";
  const auto saved = parse_record_text(*text);
  return saved ? json::get_str(*saved, "save_reason") : "<unreadable>";
}

TEST(JournalPack, LinesActivateAStackAndClaimHeldRewards) {
  JournalRig rig;
  Journal& j = *rig.journal;
  Json& bag = rig.game->data["inventory"];
  const std::size_t stacks = bag.size();
  rig.game->data["pending_rewards"] = Json::array({Json{{"id", "seed_pawsnip"}, {"qty", 3}}});
  j.open();
  const auto rows = j.rows();
  // The header with the slot count, one line for each stack, then the single held reward.
  ASSERT_EQ(rows.size(), 1 + stacks + 1);
  EXPECT_NE(rows[0].text.find(" backpack slots · "), std::string::npos);
  EXPECT_EQ(rows.back().text.rfind("HELD REWARD · ", 0), 0u);
  rig.key(Key::enter);  // the header does nothing
  EXPECT_TRUE(rig.events.empty());
  j.set_tab(Journal::TAB_PACK);
  // Runs one time more than there are stacks, which carries the selection from the header past the
  // last stack to the held reward.
  for (std::size_t i = 0; i <= stacks; ++i) rig.key(Key::down);
  rig.key(Key::enter);
  EXPECT_EQ(j.notice(), "1 held reward stack delivered.");
  EXPECT_TRUE(rig.game->data["pending_rewards"].empty());
  // Claiming rewards changes the bag but is not reported through state_changed; the notice is what
  // tells the player.
  EXPECT_TRUE(rig.changed.empty());
  rig.key(Key::up);
  const std::string first = bag[0]["id"];
  // Setting the tab again, even the current one, puts the selection back on the top row, so one
  // Down reaches the first stack. Activating it sends the item first and then closes the journal,
  // in that order.
  j.set_tab(Journal::TAB_PACK);
  rig.key(Key::down);
  rig.key(Key::enter);
  EXPECT_EQ(rig.events, (std::vector<std::string>{"item:" + first, "closed"}));
}

// Held rewards are claimed all at once, as many as the bag takes: a new stack while a slot is
// free, a merge whatever the room, and none at all once the bag is full.
TEST(JournalPack, HeldRewardsThatPartlyFitAndThatDoNotFitAtAll) {
  // Eleven stacks leave one slot of twelve. The pawsnips take it, the turnip finds none and stays
  // held, and the four turnip seeds still go in because they merge with the one in the bag: 1 + 4
  // = 5. One reward that does not fit therefore must not stop those behind it.
  JournalRig rig;
  Journal& j = *rig.journal;
  Json bag = Json::array();
  for (const char* id : {"seed_pawsnip", "seed_turnip", "seed_radish", "seed_pea_pod", "seed_strawberry", "seed_potato",
                         "seed_tomato", "seed_corn", "seed_blueberry", "seed_melon", "seed_pepper"}) {
    bag.push_back({{"id", id}, {"qty", 1}});
  }
  rig.game->data["inventory"] = bag;  // one slot short of the base twelve
  rig.game->data["pending_rewards"] = Json::array({Json{{"id", "pawsnip"}, {"qty", 2}}, Json{{"id", "turnip"}, {"qty", 1}},
                                                   Json{{"id", "seed_turnip"}, {"qty", 4}}});
  rig.game->save_game("quit");
  j.open();
  ASSERT_EQ(j.rows().size(), 1u + 11 + 3);
  // Row 0 is the header, 1 to 11 the stacks and 12 to 14 the held rewards, so fourteen presses end
  // on the last one. Activating any single reward line claims the whole list.
  for (int i = 0; i < 14; ++i) rig.key(Key::down);
  ASSERT_EQ(j.selection(), 14);
  rig.key(Key::enter);
  EXPECT_EQ(j.notice(), "2 held reward stacks delivered.");
  EXPECT_EQ(rig.game->data["pending_rewards"], Json::array({Json{{"id", "turnip"}, {"qty", 1}}}));
  EXPECT_EQ(rig.game->count_item("pawsnip"), 2);
  EXPECT_EQ(rig.game->count_item("seed_turnip"), 5);
  EXPECT_EQ(saved_reason(*rig.storage), "menu");
  const auto rows = j.rows();
  ASSERT_EQ(rows.size(), 1u + 12 + 1);
  EXPECT_EQ(j.selection(), 13);  // clamped to the shorter list, on the reward still held
  EXPECT_EQ(rows[13].text, "HELD REWARD · " + json::get_str(rig.content.item("turnip"), "name") + " ×1");

  // With the bag now full, the same Enter delivers nothing, yet it still writes a save. The marker
  // is set back to "quit" first so that this second write can be told from the earlier one.
  rig.game->save_game("quit");
  rig.key(Key::enter);
  EXPECT_EQ(j.notice(), "0 held reward stacks delivered.");
  EXPECT_EQ(rig.game->data["pending_rewards"].size(), 1u);
  EXPECT_EQ(saved_reason(*rig.storage), "menu");
  EXPECT_TRUE(rig.events.empty());
  EXPECT_TRUE(rig.changed.empty());
}

// The quality is printed whenever the stack carries the field, even when it says "normal"; a stack
// without the field gets no suffix. The three stacks share an id but keep separate lines in bag
// order, after the header.
TEST(JournalPack, AStackThatCarriesNormalSaysSoAndAPlainOneDoesNot) {
  JournalRig rig;
  rig.game->data["inventory"] = Json::array({{{"id", "pawsnip"}, {"qty", 2}, {"quality", "normal"}},
                                             {{"id", "pawsnip"}, {"qty", 3}},
                                             {{"id", "pawsnip"}, {"qty", 1}, {"quality", "gold"}}});
  rig.journal->open();
  const auto rows = rig.journal->rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].text, "Pawsnip ×2 · normal");
  EXPECT_EQ(rows[2].text, "Pawsnip ×3");
  EXPECT_EQ(rows[3].text, "Pawsnip ×1 · gold");
}

TEST(BackupCode, ReadabilityTable) {
  JournalRig rig;
  const std::string good = rig.game->export_base64();
  // Encodes the text as it is, without parsing it, so that a broken or odd record arrives as valid
  // base64 and is refused for its content and not for its encoding.
  const auto code_of = [](const std::string& json_text) { return base64_encode(json_text); };
  std::string wrapped;
  // Mail programs break long base64 lines like this. The check itself is given the stripped code,
  // so the line ends must be removed before it is called.
  for (std::size_t i = 0; i < good.size(); i += 76) wrapped += good.substr(i, 76) + "\r\n";
  struct Case {
    const char* name;
    std::string code;
    bool readable;
  };
  // Readable means well-formed base64 of a JSON object with a known version, a string name and the
  // inventory, farm and run parts. The values inside are not judged here, so "shape only" passes;
  // the restore validates them later. The last row is one group of four longer than the encoding
  // of MAX_RECORD_TEXT bytes: for a limit of 9 bytes that would be 11 / 3 × 4 + 4 = 16 characters,
  // where 12 are enough.
  const Case cases[] = {
      {"export", good, true},
      {"wrapped at 76 columns", strip_backup_code(wrapped), true},
      {"three characters", "abc", false},
      {"not a multiple of four", good.substr(0, good.size() - 1), false},
      {"four pads", "====", false},
      {"bad alphabet", "ab*d", false},
      {"not json", code_of("hello!"), false},
      {"an array", code_of("[1,2]"), false},
      {"bad utf-8", code_of("{\"v\":1,\"name\":\"\xff\"}"), false},
      {"v 8", code_of(R"({"v":8,"name":"a","inventory":[],"farm":{},"run":{}})"), false},
      {"v 0", code_of(R"({"v":0,"name":"a","inventory":[],"farm":{},"run":{}})"), false},
      {"no run", code_of(R"({"v":7,"name":"a","inventory":[],"farm":{}})"), false},
      {"name a number", code_of(R"({"v":7,"name":1,"inventory":[],"farm":{},"run":{}})"), false},
      {"shape only", code_of(R"({"v":7,"name":"a","inventory":[],"farm":{},"run":{}})"), true},
      {"too deep", code_of(R"({"v":7,"name":"a","inventory":[],"farm":{},"run":{},"x":)" + std::string(80, '[') +
                           std::string(80, ']') + "}"),
       false},
      {"over the size limit", std::string((MAX_RECORD_TEXT + 2) / 3 * 4 + 4, 'A'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(readable_backup_code(c.code), c.readable) << c.name;
}

// A rig already opened on SETTINGS. Its rows include music at 0, effects at 1, large text at 3,
// copying the backup at 4 and restoring it at 5.
struct SettingsRig : JournalRig {
  SettingsRig() {
    journal->open(Journal::TAB_SETTINGS);
  }
  // Setting the tab first returns the selection to row 0, so the count of presses does not depend
  // on where an earlier step left it.
  void select(int row) {
    journal->set_tab(Journal::TAB_SETTINGS);
    for (int i = 0; i < row; ++i) key(Key::down);
  }
  // Looks the settings up in the record at each call, so no reference is held across a restore. A
  // test that needs an old value copies it.
  const Json& settings() { return game->data["settings"]; }
};

// A code from an older format comes up to date on import, so it is saved as a migration; a
// current one is a plain menu save, even over a farm that was itself migrated at start-up.
TEST(JournalSettings, ARestoredOlderCodeSavesAsAMigration) {
  // The reason must follow the version inside the code and not the state of the farm it replaces.
  // The second case has the farm's own migration flag set and still expects "menu".
  struct Case {
    std::int64_t version;
    bool farm_migrated;
    const char* reason;
  };
  for (const Case c : {Case{7, false, "menu"}, Case{7, true, "menu"}, Case{6, false, "migration"},
                       Case{5, false, "migration"}}) {
    SCOPED_TRACE(::testing::Message() << "v" << c.version << (c.farm_migrated ? " over a migrated farm" : ""));
    SettingsRig rig;
    // Starts from a real export and changes the version and the gold, so the code passes the full
    // validation and the gold shows that it was this code that was restored.
    Json record = Json::parse(*base64_decode(rig.game->export_base64()));
    record["v"] = c.version;
    record["gold"] = 777;
    rig.host.clipboard = base64_encode(record.dump());
    rig.game->last_load_migrated = c.farm_migrated;
    rig.game->save_game("quit");
    // Row 5 restores a backup. The first Enter reads the clipboard and asks for confirmation; the
    // second carries it out.
    rig.select(5);
    rig.key(Key::enter);
    ASSERT_TRUE(rig.journal->confirming_import());
    rig.key(Key::enter);
    EXPECT_EQ(rig.journal->notice(), "Backup restored · this farm now matches the code.");
    EXPECT_EQ(rig.game->data["gold"], 777);
    EXPECT_EQ(saved_reason(*rig.storage), c.reason);
    EXPECT_EQ(rig.changed, (std::vector<Json>{Json::array({Json{{"type", "save_imported"}, {"persisted", true}}})}));
  }
}

// The copy row saves "menu" whether or not the clipboard took the code.
TEST(JournalSettings, TheCopyRowSavesWhateverTheClipboardDoes) {
  // The copy can fail because there is no clipboard or because it refuses the text, and each
  // failure has its own notice.
  struct Case {
    bool present;
    bool takes;
    const char* notice;
  };
  const Case cases[] = {
      {true, true, "Backup code copied to the clipboard."},
      {true, false, "The backup code could not be copied to the clipboard."},
      {false, true, "This device has no clipboard; the backup code cannot be copied."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    SettingsRig rig;
    rig.host.clipboard_present = c.present;
    rig.host.clipboard_takes_text = c.takes;
    // Without this save, a "menu" found afterwards could not be told from an earlier write.
    rig.game->save_game("quit");
    ASSERT_EQ(saved_reason(*rig.storage), "quit");
    rig.select(4);
    rig.key(Key::enter);
    EXPECT_EQ(rig.journal->notice(), c.notice);
    EXPECT_EQ(saved_reason(*rig.storage), "menu");
    // The fake clipboard holds the code in the first case and stays empty in the other two.
    EXPECT_EQ(rig.host.clipboard.empty(), !(c.present && c.takes));
  }
}

TEST(JournalSettings, TogglesSaveAndApplyAtOnce) {
  SettingsRig rig;
  // Starts from a volume that is neither 0 nor the default. Turning music off stores 0.0, which
  // loses the 0.3, so turning it on again can give back only the default of 0.8.
  rig.game->data["settings"]["music_volume"] = 0.3;
  rig.key(Key::enter);
  EXPECT_EQ(rig.settings()["music_volume"], 0.0);
  rig.key(Key::enter);
  EXPECT_EQ(rig.settings()["music_volume"], 0.8);  // the default, not the old volume
  EXPECT_EQ(rig.journal->rows()[0].text, "Music · on");
  rig.select(1);
  rig.key(Key::enter);
  rig.key(Key::enter);
  EXPECT_EQ(rig.settings()["sfx_volume"], 0.85);
  // At 960 px a label has 76 - 5 = 71 px and RESIDENTS needs 59.4 at size 12, so the larger font
  // fits and the change shows at once.
  const int before = rig.journal->tab_font_size();
  rig.select(3);
  rig.key(Key::enter);
  EXPECT_EQ(rig.settings()["large_text"], true);
  EXPECT_GT(rig.journal->tab_font_size(), before);
  // Reads the file back instead of the live record, to show that the toggle was saved as well as
  // applied.
  const auto saved = parse_record_text(*rig.storage->peek(std::string(SAVE_MAIN_FILE)));
  ASSERT_TRUE(saved);
  EXPECT_EQ(json::at(json::at(*saved, "settings"), "large_text"), true);
}

TEST(JournalSettings, BackupCopiesAndRestoresIntoASecondGame) {
  SettingsRig source;
  source.game->data["gold"] = 4321;
  source.select(4);
  source.key(Key::enter);
  EXPECT_EQ(source.journal->notice(), "Backup code copied to the clipboard.");
  // Each rig has its own fake host and so its own clipboard; the code has to be carried over by
  // hand.
  const std::string code = source.host.clipboard;
  ASSERT_FALSE(code.empty());

  SettingsRig target;
  // Blanks and a line end around a pasted code are common, and the restore must strip them before
  // it checks the length and alphabet.
  target.host.clipboard = "  " + code + "\n";
  target.select(5);
  target.key(Key::enter);
  EXPECT_TRUE(target.journal->confirming_import());
  EXPECT_EQ(target.journal->rows()[5].text, "Restore backup · select again to confirm");
  target.key(Key::enter);
  EXPECT_FALSE(target.journal->confirming_import());
  EXPECT_EQ(target.journal->notice(), "Backup restored · this farm now matches the code.");
  EXPECT_EQ(target.game->data["gold"], 4321);
  ASSERT_EQ(target.changed.size(), 1u);
  // A confirmed restore sends one state_changed with one event; `persisted` tells listeners
  // whether the restored farm also reached the storage.
  EXPECT_EQ(target.changed[0], Json::array({Json{{"type", "save_imported"}, {"persisted", true}}}));
}

TEST(JournalSettings, PendingRestoreDropsAndKeeps) {
  SettingsRig rig;
  rig.host.clipboard = rig.game->export_base64();
  rig.select(5);
  rig.key(Key::enter);
  ASSERT_TRUE(rig.journal->confirming_import());
  // While a restore waits, Escape ends the question and leaves the journal open. In other cases it
  // closes the journal.
  rig.key(Key::escape);  // drops the restore, keeps the journal
  EXPECT_FALSE(rig.journal->confirming_import());
  EXPECT_TRUE(rig.journal->visible());
  EXPECT_EQ(rig.journal->notice(), "Restore cancelled.");

  // Cancelling left the selection on the restore row, so Enter asks again. That row is the last of
  // six, so the Down that follows has nowhere to go.
  rig.key(Key::enter);
  rig.key(Key::down);  // a move that goes nowhere still drops it
  EXPECT_FALSE(rig.journal->confirming_import());

  rig.key(Key::enter);
  rig.tap(rig.journal->page_rect(1).center());  // paging keeps it
  EXPECT_TRUE(rig.journal->confirming_import());
  // SETTINGS is the last tab, so Right goes round to PACK. A restore left waiting there could be
  // confirmed later by an Enter meant for something else.
  rig.key(Key::right);  // a tab switch drops it
  EXPECT_FALSE(rig.journal->confirming_import());
  EXPECT_TRUE(rig.changed.empty());
}

TEST(JournalSettings, ATapOnAnotherRowCancelsWithoutToggling) {
  SettingsRig rig;
  rig.journal->set_touch_mode(true);
  rig.host.clipboard = rig.game->export_base64();
  // In touch mode one tap both selects the row and activates it, which is why this single tap
  // already asks for confirmation, in words about tapping.
  rig.tap(rig.journal->line_row_rect(5).center());
  ASSERT_TRUE(rig.journal->confirming_import());
  EXPECT_EQ(rig.journal->notice().rfind("restore this backup? tap restore again", 0), 0u);
  const Json music = rig.settings()["music_volume"];
  // The tap moves the selection to the music row, but its activation is used up by the cancelling.
  // The volume is compared with the copy taken before, as a toggle would have changed it. An x of
  // 100 keeps clear of the page buttons at the row's right end.
  rig.tap({100, rig.journal->line_row_rect(0).center().y});
  EXPECT_FALSE(rig.journal->confirming_import());
  EXPECT_EQ(rig.journal->selection(), 0);
  EXPECT_EQ(rig.settings()["music_volume"], music);
}

// Goes through the failures in the order the page meets them: no clipboard, nothing on it, a code
// that cannot be read, and a code that reads but breaks the record's rules. The selection stays on
// the restore row after the move from copying, so each new clipboard is tried with Enter alone.
TEST(JournalSettings, ClipboardFailuresAndBadCodes) {
  SettingsRig rig;
  rig.host.clipboard_takes_text = false;
  rig.select(4);
  rig.key(Key::enter);
  EXPECT_EQ(rig.journal->notice(), "The backup code could not be copied to the clipboard.");
  rig.host.clipboard_present = false;
  rig.key(Key::enter);
  EXPECT_EQ(rig.journal->notice(), "This device has no clipboard; the backup code cannot be copied.");
  rig.key(Key::down);
  rig.key(Key::enter);
  EXPECT_EQ(rig.journal->notice(), "This device has no clipboard, so a backup code cannot be pasted.");
  rig.host.clipboard_present = true;
  rig.host.clipboard = "   ";
  rig.key(Key::enter);
  EXPECT_EQ(rig.journal->notice(), "No backup code found — copy the code first, then restore.");
  rig.host.clipboard = "abc";
  rig.key(Key::enter);
  EXPECT_EQ(rig.journal->notice(), "That backup code is not readable. Copy the whole code and try again.");
  // Readable shape, refused by the full validation: the farm stays.
  rig.host.clipboard =
      base64_encode(R"({"v":7,"name":"a","gold":-5,"inventory":[{"id":"seed_pawsnip","qty":999999999}],"farm":{},"run":{}})");
  // A copy of the whole record, so any field changed by the refused restore would show.
  const Json before = rig.game->data;
  // The first Enter passes the check of the shape and asks for confirmation. The second runs the
  // full validation, which refuses the negative gold or the huge quantity before the farm is
  // touched.
  rig.key(Key::enter);
  rig.key(Key::enter);
  EXPECT_EQ(rig.journal->notice(), "That backup code could not be restored (corrupt).");
  EXPECT_EQ(rig.game->data, before);
  EXPECT_TRUE(rig.changed.empty());
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// The XP text counts from the last threshold, not from zero: level 6 starts at 3300 and level 7
// needs 1500 more, so 4050 shows 750 / 1500 and a bar at 0.5. The next milestone is looked up
// apart from the next level and can lie further on; at the top it is 0, which stands for none.
TEST(JournalSkills, RowsAtThresholdsMilestonesAndTheTop) {
  JournalRig rig;
  struct Case {
    std::int64_t xp;
    std::string xp_text;
    std::int64_t next_level;
    double progress;
  };
  const Case cases[] = {
      {0, "0 / 100 XP TO LEVEL 1", 1, 0.0},
      {3300, "0 / 1500 XP TO LEVEL 7", 8, 0.0},  // the next milestone lies two levels up
      {4050, "750 / 1500 XP TO LEVEL 7", 8, 0.5},
      {15000, "MAXIMUM LEVEL", 0, 1.0},
  };
  for (const Case& c : cases) {
    rig.game->data["skills"]["farming"]["xp"] = c.xp;
    const SkillCardRow row = skill_rows(*rig.game, rig.content)[0];
    EXPECT_EQ(row.xp_text, c.xp_text) << c.xp;
    EXPECT_EQ(row.next_level, c.next_level) << c.xp;
    EXPECT_DOUBLE_EQ(row.progress, c.progress) << c.xp;
    if (c.next_level == 0) {
      EXPECT_EQ(row.next_text, "ALL MILESTONES UNLOCKED");
    }
  }
  // The loop leaves farming at 15000 XP, so the card drawn here is the one at level 10.
  rig.journal->open(Journal::TAB_SKILLS);
  const RecordingCanvas canvas = rig.draw();
  EXPECT_TRUE(canvas.drew_text("FARMING  LEVEL 10"));
  EXPECT_TRUE(canvas.drew_text("COMPLETE"));
  // Skill cards share the "row:" ids of the plain lines, so the same selection code serves both.
  EXPECT_EQ(rig.journal->pointer_element_at(rig.journal->skill_card_rect(2).center()), "row:2");
}

TEST(JournalFriends, HeartsPipsAndTheCap) {
  JournalRig rig;
  // At 250 points a heart, 375 is one heart and 125 points. Ten pips of 25 points show the part:
  // 125 fills the first five, indexes 0 to 4, and leaves index 5 empty.
  rig.game->data["hearts"]["nana"] = 375;
  // Far above ten hearts. The count stops at the cap and every pip is full, where a plain
  // remainder would have shown an empty or partial heart.
  rig.game->data["hearts"]["salty"] = 9000;
  rig.game->data["discovered_tastes"]["nana"] = Json::array({"tea", "jam"});
  const auto rows = friend_rows(*rig.game, rig.content);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0].hearts, 1);
  EXPECT_EQ(rows[0].points_in_heart, 125);
  EXPECT_EQ(rows[0].tastes, 2);
  const auto pips = subheart_pip_fills(rows[0]);
  EXPECT_DOUBLE_EQ(pips[4], 1.0);
  EXPECT_DOUBLE_EQ(pips[5], 0.0);
  EXPECT_EQ(rows[1].hearts, 10);
  EXPECT_DOUBLE_EQ(subheart_pip_fills(rows[1])[9], 1.0);
  rig.journal->open(Journal::TAB_FRIENDS);
  const RecordingCanvas canvas = rig.draw();
  EXPECT_TRUE(canvas.drew_text("10/10 hearts · best friend · 0 tastes"));
  EXPECT_TRUE(canvas.drew_text("1/10 hearts · 125/250 to next heart · 2 tastes"));
  // Cards that would cross the panel's bottom are left out on a short window.
  JournalRig short_rig({640, 200});
  short_rig.journal->open(Journal::TAB_FRIENDS);
  const RecordingCanvas small = short_rig.draw();
  // The panel ends 12 px above the window's bottom, so on a window 200 px high no text may start
  // at 188 or below.
  for (const DrawRecord* r : small.of(DrawOp::text)) EXPECT_LT(r->a.y, 200 - 12) << r->text;
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// "Sweet pea," is passed over as a greeting, and the next line is cut after its first sentence. A
// line with one sentence is kept whole, and a letter of blanks alone gets a stock line so that its
// row is never empty.
TEST(JournalMail, SubjectsSkipShortSalutationsAndKeepOneSentence) {
  EXPECT_EQ(letter_subject("Sweet pea,\nBruno found you. He carried you home.\n— Nana"), "Bruno found you.");
  EXPECT_EQ(letter_subject("The valley is quiet today and the creek is high."),
            "The valley is quiet today and the creek is high.");
  EXPECT_EQ(letter_subject("  \n\n "), "(the ink has faded.)");
}

// The open letter shows its fills: the recipient from the entry, else from the record's flag, by
// the villager's name; a ledger's values from the entry, else from the record of the moment.
TEST(JournalMail, TheOpenLetterShowsItsRecipientAndLedgerFills) {
  struct Case {
    const char* name;
    Json entry;
    Json flags;
    std::vector<std::string> shown;
  };
  const Json fills = {{"year", "3"},  {"shipped", "1,234"}, {"wings", "2"},           {"deepest", "40"},
                      {"friends", "5"}, {"almanac", "61"},    {"verdict", "Well kept."}};
  // The entry's recipient wins over the flag: nana against salty gives Nana. An id that the
  // content does not know is shown as it is, and with no recipient at all the placeholder stays in
  // the text. Without stored fills the ledger reports the year before the record's, so year 2
  // prints "Year 1", and 12345 is printed with a comma.
  const Case cases[] = {
      {"the entry's recipient", {{"id", "winterbone_assignment"}, {"recipient", "nana"}},
       {{"winterbone_assignment_recipient", "salty"}}, {"drawn for you: Nana."}},
      {"the flag's recipient", {{"id", "winterbone_assignment"}}, {{"winterbone_assignment_recipient", "salty"}},
       {"drawn for you: Salty."}},
      {"a recipient the content lacks", {{"id", "winterbone_assignment"}, {"recipient", "dog_9"}}, Json::object(),
       {"drawn for you: dog_9."}},
      {"no recipient", {{"id", "winterbone_assignment"}}, Json::object(), {"drawn for you: {recipient}."}},
      {"stored fills", {{"id", "grandpaws_ledger"}, {"fills", fills}}, Json::object(),
       {"Year 3, as the ledger", "Gold shipped: 1,234.", "restored: 2 of 4.", "floor: 40.", "town: 5.", "filled: 61%.",
        "Well kept."}},
      {"fills of the moment", {{"id", "grandpaws_ledger"}}, Json::object(),
       {"Year 1, as the ledger", "Gold shipped: 12,345.", "floor: 7."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalRig rig({1280, 720});
    rig.game->data["year"] = 2;
    rig.game->data["stats"]["gold_shipped"] = 12345;
    rig.game->data["stats"]["deepest_mine_floor"] = 7;
    rig.game->data["flags"] = c.flags;
    Json entry = c.entry;
    entry["read"] = false;
    rig.game->data["mail"] = Json::array({entry});
    rig.journal->open(Journal::TAB_MAIL);
    rig.key(Key::enter);
    // Joins the wrapped body lines with blanks, less the two leading characters of each, so that a
    // phrase is found even where the wrapping split it.
    std::string body;
    for (const JournalRow& row : rig.journal->rows()) {
      if (row.body) body += row.text.substr(2) + " ";
    }
    ASSERT_FALSE(body.empty());
    for (const std::string& part : c.shown) EXPECT_NE(body.find(part), std::string::npos) << part << " in " << body;
    EXPECT_EQ(body.find("{year}"), std::string::npos);
  }
}

TEST(JournalMail, OpeningMarksReadTogglesAndPagesThroughALongLetter) {
  // At 250 px only five rows are drawn, so an opened letter runs past the bottom and has to be
  // paged.
  JournalRig rig({960, 250});
  Journal& j = *rig.journal;
  j.open(Journal::TAB_MAIL);
  ASSERT_EQ(j.rows().size(), 1u);
  EXPECT_EQ(j.rows()[0].text, "No letters yet. The post arrives in the morning.");
  rig.key(Key::enter);  // nothing to open
  const Json letters = rig.content.section("mail")["letters"];
  // Two entries sharing one id, as an annual letter gives, and a second letter.
  rig.game->data["mail"] = Json::array({Json{{"id", letters[0]["id"]}, {"read", false}},
                                        Json{{"id", letters[0]["id"]}, {"read", false}},
                                        Json{{"id", letters[1]["id"]}, {"read", false}}});
  EXPECT_EQ(j.tab_label(Journal::TAB_MAIL), "MAIL 3●");
  j.set_tab(Journal::TAB_MAIL);
  rig.key(Key::down);  // the second entry
  rig.key(Key::enter);
  // The two entries share an id, so the read mark must go by position in the list. Marking by id
  // would change the first entry or both.
  EXPECT_EQ(rig.game->data["mail"][1]["read"], true);
  EXPECT_EQ(rig.game->data["mail"][0]["read"], false);
  const auto rows = j.rows();
  ASSERT_GT(rows.size(), 3u);
  EXPECT_TRUE(rows[2].body);
  // Body lines are rows of the list, but the selection cannot rest on them.
  EXPECT_FALSE(j.row_selectable(2));
  // Down pages until the letter's last line is drawn, then moves on.
  int presses = 0;
  // While the letter has lines out of view, Down scrolls and the selection stays at 1. The limit
  // of 20 presses ends the loop if the selection never moves on.
  while (j.selection() == 1 && presses < 20) {
    rig.key(Key::down);
    ++presses;
  }
  EXPECT_GT(presses, 1);
  EXPECT_EQ(j.rows()[static_cast<std::size_t>(j.selection())].body, false);
  // A tap on a body line selects its letter and leaves it open.
  j.set_tab(Journal::TAB_MAIL);
  // The letter is shut again by now, so this Enter opens it; a still open one would be closed by
  // the same key.
  rig.key(Key::down);
  rig.key(Key::enter);
  // Row 3 is a line of the open letter below its heading at row 1. A tap there must not toggle the
  // letter, or reading by touch would close it.
  rig.tap({200, j.line_row_rect(3).center().y});
  EXPECT_EQ(j.selection(), 1);
  EXPECT_TRUE(j.rows()[2].body);
  rig.key(Key::enter);  // closes it again
  EXPECT_FALSE(j.rows()[2].body);
  EXPECT_EQ(rig.game->data["mail"][1]["read"], true);
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

TEST(JournalCraft, LockedThenLearnedAndCrafted) {
  JournalRig rig;
  Journal& j = *rig.journal;
  j.open(Journal::TAB_CRAFT);
  const auto rows = j.rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_NE(rows[0].text.find(" · locked · "), std::string::npos);
  // Takes the name from the row itself, as the part before the first separator, so the notices are
  // checked against whatever the content calls the recipe.
  const std::string name = rows[0].text.substr(0, rows[0].text.find(" · "));
  // The length of the storage's call list. An unchanged length shows that a refusal did not touch
  // the storage at all, which a look at the file alone could miss.
  const int writes = static_cast<int>(rig.storage->calls().size());
  rig.key(Key::enter);
  EXPECT_EQ(j.notice(), name + " · recipe not learned yet; the skill milestone teaches it.");
  EXPECT_EQ(static_cast<int>(rig.storage->calls().size()), writes);  // nothing saved on a refusal
  // 100 XP reaches farming level 1, which teaches the scarecrow. The record is changed under the
  // open journal, and the next Enter must judge by the new value.
  rig.game->data["skills"]["farming"]["xp"] = 100;
  rig.key(Key::enter);
  EXPECT_EQ(j.notice(), name + " · missing materials.");
  // Twenty wood is enough for one scarecrow, and the crafting uses it up: the count ends at 0.
  rig.game->add_item(Json{{"id", "wood"}, {"qty", 20}});
  rig.key(Key::enter);
  EXPECT_EQ(j.notice(), name + " crafted · it is in the BAG.");
  EXPECT_EQ(rig.game->count_item("scarecrow"), 1);
  EXPECT_EQ(rig.game->count_item("wood"), 0);
  EXPECT_GT(static_cast<int>(rig.storage->calls().size()), writes);
}

// A new game has nothing collected or grown, so those tallies start with 0. Checking the beginning
// of the text leaves the totals after the slash to the content.
TEST(JournalAlmanac, TalliesEverySection) {
  JournalRig rig;
  rig.journal->open(Journal::TAB_ALMANAC);
  const auto rows = rig.journal->rows();
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].text.rfind("Collections · 0/", 0), 0u);
  EXPECT_EQ(rows[1].text.rfind("Crops · 0/", 0), 0u);
  EXPECT_EQ(rows[5].text.rfind("Notes · ", 0), 0u);
}

TEST(JournalCalendar, LinesMarksAndTheGrid) {
  JournalRig rig;
  rig.game->data["season"] = "spring";
  // Day 13 is a Saturday, (13 - 1) % 7 = 5 counted from Monday, and also a festival, so its cell
  // has two claims on its colour. Being today must win.
  rig.game->data["day"] = 13;
  rig.journal->open(Journal::TAB_CALENDAR);
  const auto rows = rig.journal->rows();
  ASSERT_GE(rows.size(), 7u);
  EXPECT_EQ(rows[0].text, "Spring, year 1 · today 13 (sat)");
  EXPECT_EQ(rows[1].text, "Every Monday; 2 new shelter requests");
  EXPECT_EQ(rows[3].text.rfind("W1 market · ", 0), 0u);
  bool ball_day = false;
  for (const auto& r : rows) ball_day |= r.text == "day 13 · Ball Day";
  EXPECT_TRUE(ball_day);
  const auto marks = calendar_marks(*rig.game, rig.content);
  // Day 1 is a Monday, day 7 a Sunday and day 13 the festival. Day 2 is none of these and carries
  // no birthday, so it stays unmarked.
  EXPECT_TRUE(marks.count(1) && marks.count(7) && marks.count(13));
  EXPECT_FALSE(marks.count(2));
  const RecordingCanvas canvas = rig.draw();
  const auto today = canvas.texts("13");
  ASSERT_FALSE(today.empty());
  EXPECT_EQ(today.back()->style.color, Palette::PAPER);  // today, though also marked
  bool accent_cell = false;
  // The accent also fills the current tab near the top; cells of the grid start below 150.
  for (const DrawRecord* r : canvas.of(DrawOp::rect)) accent_cell |= r->color == Palette::ACCENT && r->rect.y > 150;
  EXPECT_TRUE(accent_cell);
  // Even seven lines put the grid's top at 108 + 154 - 6 = 256, and its bottom is 360 - 56 = 304.
  // That leaves 48 px, under the 62 it needs.
  JournalRig small({640, 360});
  small.journal->open(Journal::TAB_CALENDAR);
  EXPECT_FALSE(small.draw().drew_text("mon"));  // no room for the grid
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// A font whose "●" is broad, two sizes wider than its letters, as many real fonts draw it.
struct BroadBulletCanvas : RecordingCanvas {
  using RecordingCanvas::RecordingCanvas;
  // The base font gives each character half the size, so the bullet comes to 0.5 + 1.5 = 2 × size.
  // "MAIL 3●" at 10 is then 7 × 5 + 15 = 50 px, wider than RESIDENTS at 45.
  Vec2 measure_text(std::string_view text, std::string_view font, int size) override {
    Vec2 m = RecordingCanvas::measure_text(text, font, size);
    for (std::size_t at = text.find("●"); at != std::string_view::npos; at = text.find("●", at + 1)) m.x += 1.5 * size;
    return m;
  }
};

// Replaces the record's mail with the first `count` letters of the content, each unread and with
// its own entry. The count must not exceed the letters the content has; 0 empties the mail.
void deliver_unread(GameState& game, const ContentDb& content, int count) {
  const Json& letters = content.section("mail")["letters"];
  Json mail = Json::array();
  for (int i = 0; i < count; ++i) mail.push_back({{"id", letters[static_cast<std::size_t>(i)]["id"]}, {"read", false}});
  game.data["mail"] = mail;
}

// One size for all twelve labels, the widest deciding; with unread letters that can be MAIL.
TEST(JournalFrame, TabFontForWidthsScalesFontsAndAWideMailLabel) {
  enum class Font { recording, broad_bullet, none };
  struct Case {
    const char* name;
    Font font;
    int unread;
    double width;
    bool large;
    int size;
  };
  // At 696 px a tab's text may be 49 px wide; "RESIDENTS" at 10 is 45 px in the recording
  // font, 49.5 px estimated without one.
  const Case cases[] = {
      {"recording font", Font::recording, 0, 696, false, 10},
      {"recording font, MAIL 3● narrower than RESIDENTS", Font::recording, 3, 696, false, 10},
      {"broad bullet, nothing unread", Font::broad_bullet, 0, 696, false, 10},
      {"broad bullet, MAIL 3● the widest", Font::broad_bullet, 3, 696, false, 9},
      {"no font", Font::none, 0, 696, false, 9},
      {"large text from 12", Font::recording, 0, 696, true, 10},
      {"large text, MAIL 3● the widest", Font::broad_bullet, 3, 696, true, 9},
      {"smallest window, MAIL 3● the widest", Font::broad_bullet, 3, 640, true, 8},
      {"never below 8, even too wide", Font::recording, 0, 400, false, 8},
  };
  // At 696 px the pitch is 648 / 12 = 54, and 5 px go to the gap and margins. With the broad
  // bullet, MAIL needs 50 px at size 10 and 45 at 9, so 9 is taken. Large text tries 12, 11 and
  // 10: RESIDENTS needs 54, 49.5 and then 45. At 400 px even size 8 is too wide, and the minimum
  // holds.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalRig rig({c.width, 360});
    deliver_unread(*rig.game, rig.content, c.unread);
    rig.journal->configure_accessibility(Json{{"large_text", c.large}});
    rig.journal->open(Journal::TAB_MAIL);
    std::unique_ptr<RecordingCanvas> canvas = c.font == Font::broad_bullet
                                                  ? std::make_unique<BroadBulletCanvas>(Vec2{c.width, 360})
                                                  : std::make_unique<RecordingCanvas>(Vec2{c.width, 360});
    canvas->default_font = c.font != Font::none;
    // Draws on the chosen canvas and not through the rig's draw(), which would measure with the
    // plain recording font.
    rig.tree.draw(*canvas);
    EXPECT_EQ(rig.journal->tab_label(Journal::TAB_MAIL), c.unread ? "MAIL 3●" : "MAIL");
    EXPECT_EQ(rig.journal->tab_font_size(), c.size);
    for (int i = 0; i < Journal::TAB_COUNT; ++i) {
      // Finding each label once and at the expected size shows that no label was cut short or
      // given a size of its own.
      const auto label = canvas->texts(rig.journal->tab_label(i));
      ASSERT_EQ(label.size(), 1u) << i;
      EXPECT_EQ(label[0]->style.size, c.size) << rig.journal->tab_label(i);
    }
  }
}

// The journal measures with the canvas's default font at the size asked, else estimates each
// character at 0.55 × size (no canvas yet, or one whose font did not load).
TEST(JournalFrame, WrapAndEllipsizeMeasureWithTheFontOrWithout) {
  using Lines = std::vector<std::string>;
  struct Cut {
    const char* text;
    double max;
    int size;
    const char* with_font;
    const char* without;
  };
  // The ellipsis counts towards the width. At 30 px and size 10, five letters and "…" are 6 × 5 =
  // 30 with the font, but 33 at the estimated 5.5 each, so one letter fewer stays. Blanks before
  // the ellipsis are dropped, and when not even one letter fits, the ellipsis stands alone.
  const Cut cuts[] = {
      {"abc", 30, 10, "abc", "abc"},
      {"abcdefghij", 30, 10, "abcde…", "abcd…"},
      {"abcdefghij", 30, 20, "ab…", "a…"},
      {"ab   cdefghij", 25, 10, "ab…", "ab…"},
      {"abcdefghij", 10, 10, "a…", "…"},
      {"abcdefghij", 9, 10, "…", "…"},
  };
  struct Wrap {
    const char* text;
    double max;
    int size;
    Lines with_font;
    Lines without;
  };
  // "one two" is 7 × 5 = 35 px with the font and fits in 36, but 38.5 by the estimate, so it
  // breaks. Several empty lines become one, those at the start and end vanish, and a word wider
  // than the line is split: four letters to 20 px with the font, three without.
  const Wrap wraps[] = {
      {"one two three", 36, 10, {"one two", "three"}, {"one", "two", "three"}},
      {"one two three", 36, 12, {"one", "two", "three"}, {"one", "two", "three"}},
      {"a\n\n\nb", 100, 10, {"a", "", "b"}, {"a", "", "b"}},
      {"\n\nword\n", 100, 10, {"word"}, {"word"}},
      {"abcdefghij", 20, 10, {"abcd", "efgh", "ij"}, {"abc", "def", "ghi", "j"}},
  };
  enum class Measure { font, unloaded_font, no_canvas };
  // A canvas whose font did not load must give the same results as no canvas at all, so both share
  // the expected values of the estimate.
  for (const Measure m : {Measure::font, Measure::unloaded_font, Measure::no_canvas}) {
    SCOPED_TRACE(static_cast<int>(m));
    JournalRig rig;
    RecordingCanvas canvas;
    canvas.default_font = m == Measure::font;
    if (m != Measure::no_canvas) rig.journal->set_measure_canvas(&canvas);
    const Journal& j = *rig.journal;
    const bool font = m == Measure::font;
    EXPECT_DOUBLE_EQ(j.text_width("abcd", 10), font ? 20.0 : 22.0);
    for (const Cut& c : cuts)
      EXPECT_EQ(j.ellipsize(c.text, c.max, c.size), font ? c.with_font : c.without) << c.text << " in " << c.max;
    for (const Wrap& w : wraps)
      EXPECT_EQ(j.wrap_text(w.text, w.max, w.size), font ? w.with_font : w.without) << w.text << " in " << w.max;
  }
}

// Paging moves the first drawn row by one less than the rows drawn; the selection follows to
// the first drawn row on every tab but MAIL, where the selected letter stays selected.
TEST(JournalFrame, PagingMovesTheSelectionExceptOnMail) {
  // The page tapped, -1 for back and 1 for on, with the first drawn row and the selection expected
  // after it.
  struct Step {
    int page;
    int scroll;
    int selection;
  };
  struct Case {
    const char* name;
    int tab;
    int downs;
    std::vector<Step> steps;
  };
  // 250 px high: five line rows (pages of four) or two depth cards (pages of one).
  const Case cases[] = {
      {"PACK", Journal::TAB_PACK, 2, {{1, 4, 4}, {1, 8, 8}, {1, 8, 8}, {-1, 4, 4}}},
      {"MAIL", Journal::TAB_MAIL, 2, {{1, 4, 2}, {1, 8, 2}, {1, 8, 2}, {-1, 4, 2}}},
      {"BUNDLES", Journal::TAB_BUNDLES, 0, {{1, 1, 1}, {1, 2, 2}, {-1, 1, 1}}},
  };
  // With 13 rows and five drawn, the furthest scroll is 13 - 5 = 8. Two pages of four reach it,
  // the third changes nothing, and a page back gives 4. Moving by one row less than are drawn
  // keeps one row in sight as a link between pages.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalRig rig({960, 250});
    Json bag = Json::array();
    for (const char* id : {"seed_pawsnip", "seed_turnip", "seed_radish", "seed_pea_pod", "seed_strawberry", "seed_potato",
                           "seed_tomato", "seed_corn", "seed_blueberry", "seed_melon", "seed_pepper", "wood"}) {
      bag.push_back({{"id", id}, {"qty", 1}});
    }
    rig.game->data["inventory"] = bag;  // a header and twelve stacks
    deliver_unread(*rig.game, rig.content, 13);
    Journal& j = *rig.journal;
    j.open(c.tab);
    // The number of bundle cards comes from the content; the other two tabs were filled to exactly
    // 13 rows above.
    if (c.tab != Journal::TAB_BUNDLES) {
      ASSERT_EQ(j.rows().size(), 13u);
    }
    ASSERT_GT(j.rows().size(), 3u);
    for (int i = 0; i < c.downs; ++i) rig.key(Key::down);
    ASSERT_EQ(j.selection(), c.downs);
    for (const Step& s : c.steps) {
      rig.tap(j.page_rect(s.page).center());
      EXPECT_EQ(j.scroll_offset(), s.scroll) << "page " << s.page;
      EXPECT_EQ(j.selection(), s.selection) << "page " << s.page;
    }
  }
  // On MAIL the kept selection is what activation opens, though it has scrolled out of view.
  JournalRig rig({960, 250});
  deliver_unread(*rig.game, rig.content, 13);
  rig.journal->open(Journal::TAB_MAIL);
  rig.key(Key::down);
  rig.tap(rig.journal->page_rect(1).center());
  // The first drawn row is now entry 4, while the selection is still entry 1. Enter must go by the
  // selection.
  rig.key(Key::enter);
  EXPECT_EQ(rig.game->data["mail"][1]["read"], true);
  EXPECT_EQ(rig.game->data["mail"][4]["read"], false);
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// Each season of the shipped content: its market stock, festival and birthdays; the grid's
// top counts every line, its rows shrink to fit and it is left out below 62 px of room.
TEST(JournalCalendar, LinesMarksAndGridCellsForEachSeason) {
  using Lines = std::vector<std::string>;
  // The window is part of the case because the row height depends on the room left under the
  // lines.
  struct Case {
    const char* season;
    std::int64_t year, day;
    Vec2 window;
    Lines lines;
    std::set<int> extra_marks;  // besides every Monday and Sunday
    double row_height;  // 0: no grid
  };
  // A grid runs from 108 + 22 × lines - 6 to 56 px above the window's bottom, with 16 px for the
  // day names. Fall has ten lines at 480 px: 424 - 322 - 16 = 86, and a quarter of it is 21.5.
  // Summer and winter would get 87 and 42, so the limit of 26 holds there.
  const Case cases[] = {
      {"summer", 2, 20, {1280, 720},
       {"Summer, year 2 · today 20 (sat)", "Every Monday; 2 new shelter requests",
        "Every Sunday; Shelter Market; 12:00-15:00", "W1 market · Egg 70g · Hen Feed x5 80g · Melon Seeds 75g",
        "W2 market · Coal 30g · Geode 90g · Blueberry Seeds 70g",
        "W3 market · Jam Pot 400g · Biscuit Snack 80g · Corn Seeds 130g",
        "W4 market · Wood x10 30g · Stone x10 30g · Tomato Seeds 45g", "day 20 · Woofau", "day 6 · Salty's birthday"},
       {20, 6}, 26},
      {"fall", 1, 1, {960, 480},
       {"Fall, year 1 · today 1 (mon)", "Every Monday; 2 new shelter requests",
        "Every Sunday; Shelter Market; 12:00-15:00", "W1 market · Egg 70g · Hen Feed x5 80g · Cranberry Seeds 220g",
        "W2 market · Coal 30g · Geode 90g · Pumpkin Seeds 90g",
        "W3 market · Jam Pot 400g · Biscuit Snack 80g · Beet Seeds 35g",
        "W4 market · Wood x10 30g · Stone x10 30g · Eggplant Seeds 35g", "day 16 · Cobbleton Fair",
        "day 4 · Anvil's birthday", "day 23 · Bruno's birthday"},
       {16, 4, 23}, 21.5},
      {"winter", 3, 28, {960, 540},
       {"Winter, year 3 · today 28 (sun)", "Every Monday; 2 new shelter requests",
        "Every Sunday; Shelter Market; 12:00-15:00", "W1 market · Egg 70g · Hen Feed x5 80g",
        "W2 market · Coal 30g · Geode 90g · Copper Bar 150g", "W3 market · Jam Pot 400g · Biscuit Snack 80g",
        "W4 market · Wood x10 30g · Stone x10 30g · Quality Sprinkler 900g", "day 25 · Winter Bone",
        "day 9 · Nana's birthday"},
       {25, 9}, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.season);
    JournalRig rig(c.window);
    rig.game->data["season"] = c.season;
    rig.game->data["year"] = c.year;
    rig.game->data["day"] = c.day;
    rig.journal->open(Journal::TAB_CALENDAR);
    Lines lines;
    for (const JournalRow& row : rig.journal->rows()) lines.push_back(row.text);
    EXPECT_EQ(lines, c.lines);
    std::set<int> marks = c.extra_marks;
    // Adds days 1, 8, 15 and 22 for Mondays and 7, 14, 21 and 28 for Sundays. A set is used, so a
    // festival on one of these days would count once.
    for (int week = 0; week < 4; ++week) marks.insert({1 + 7 * week, 7 + 7 * week});
    EXPECT_EQ(calendar_marks(*rig.game, rig.content), marks);

    const RecordingCanvas canvas = rig.draw();
    const double top = 108 + 22.0 * static_cast<double>(c.lines.size()) - 6;
    const double column = (c.window.x - 72) / 7;
    const auto heads = canvas.texts("mon");
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_DOUBLE_EQ(heads[0]->a.y, top + 10);
    const Color marked = Palette::GOLD.with_alpha(0.42f), plain = Palette::PAPER_DARK.with_alpha(0.45f);
    int cells = 0;
    // Counts by colour and position: the y limit leaves out the accent of the current tab above
    // the grid. Four weeks of seven days must give 28 fills, with none drawn twice.
    for (const DrawRecord* r : canvas.of(DrawOp::rect))
      cells += r->rect.y >= top && (r->color == Palette::ACCENT || r->color == marked || r->color == plain);
    EXPECT_EQ(cells, 28);
    for (int d = 1; d <= 28; ++d) {
      const int col = (d - 1) % 7, week = (d - 1) / 7;
      const Rect2 cell = Paint::pixel_rect(
          {36 + column * col, top + 16 + week * c.row_height, column - 3, c.row_height - 3});
      // Today comes before a mark, and a mark before a plain day. The three seasons test this
      // order, since day 20 is a festival, day 1 a Monday and day 28 a Sunday, and each is today
      // in its case.
      const Color fill = d == c.day ? Palette::ACCENT : marks.count(d) ? marked : plain;
      bool drawn = false;
      for (const DrawRecord* r : canvas.of(DrawOp::rect)) drawn |= r->rect == cell && r->color == fill;
      EXPECT_TRUE(drawn) << "day " << d;
    }
  }
}

TEST(JournalCalendar, TheGridNeedsSixtyTwoPixelsUnderTheLines) {
  // Fall has ten lines: the grid's top is 322 and its bottom 56 px above the window's.
  struct Case {
    double height;
    bool grid;
  };
  // At 440 px the room is 440 - 56 - 322 = 62, just enough; at 439 it is 61 and the grid is left
  // out whole, its names and numbers included. The four rows then have 46 px, or 11.5 each.
  for (const Case c : {Case{440, true}, Case{439, false}, Case{360, false}}) {
    JournalRig rig({960, c.height});
    rig.game->data["season"] = "fall";
    rig.journal->open(Journal::TAB_CALENDAR);
    ASSERT_EQ(rig.journal->rows().size(), 10u);
    const RecordingCanvas canvas = rig.draw();
    EXPECT_EQ(canvas.drew_text("mon"), c.grid) << c.height;
    EXPECT_EQ(canvas.drew_text("28"), c.grid) << c.height;
  }
}

// Skill cards that would cross the panel's bottom are not drawn.
TEST(JournalSkills, CardsPastThePanelsBottomAreLeftOut) {
  struct Case {
    double height;
    std::size_t drawn;
  };
  // Cards drop from the end of the list as the window gets lower, and a card is drawn whole or not
  // at all. Below, both texts and outlines are held to the panel's bottom, so a card cut in half
  // would fail even with its title in view.
  for (const Case c : {Case{360, 4}, Case{300, 3}, Case{250, 2}, Case{200, 1}, Case{160, 0}}) {
    SCOPED_TRACE(c.height);
    JournalRig rig({960, c.height});
    rig.journal->open(Journal::TAB_SKILLS);
    const RecordingCanvas canvas = rig.draw();
    const double bottom = rig.journal->panel_rect().bottom();
    const char* labels[] = {"FARMING  LEVEL 0", "MINING  LEVEL 0", "FORAGING  LEVEL 0", "FISHING  LEVEL 0"};
    for (std::size_t n = 0; n < 4; ++n) EXPECT_EQ(canvas.drew_text(labels[n]), n < c.drawn) << labels[n];
    for (const DrawRecord* r : canvas.of(DrawOp::text)) EXPECT_LE(r->rect.bottom(), bottom) << r->text;
    for (const DrawRecord* r : canvas.of(DrawOp::rect_outline)) EXPECT_LE(r->rect.bottom(), bottom);
  }
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// "no_recipe" cannot come from the page itself (it lists the rules' own recipes); the rest are
// refused through the page below.
TEST(JournalCraft, EveryRefusalCodeHasItsNotice) {
  struct Case {
    const char* code;
    const char* notice;
  };
  // The advice in the third argument appears for the full bag alone. A code without a sentence of
  // its own, even an empty one, falls to the general form with the code in brackets, so a new
  // refusal still shows something.
  const Case cases[] = {
      {"no_recipe", "There is no recipe for Scarecrow."},
      {"not_learned", "Scarecrow · recipe not learned yet; the skill milestone teaches it."},
      {"missing_materials", "Scarecrow · missing materials."},
      {"inventory_full", "Scarecrow · the BAG is full — nothing was spent. Make room first."},
      {"bad_quantity", "Scarecrow could not be crafted (bad_quantity)."},
      {"", "Scarecrow could not be crafted ()."},
  };
  for (const Case& c : cases) EXPECT_EQ(craft_refusal_notice(c.code, "Scarecrow", "Make room first."), c.notice) << c.code;
}

// A full bag and a product stack already at the quantity ceiling both refuse: the notice says
// why, no material is spent and nothing is saved.
TEST(JournalCraft, AFullBagAndAStackAtTheCeilingSpendAndSaveNothing) {
  struct Case {
    const char* name;
    bool full_bag;
    std::string notice;  // after the product's name
  };
  // A rig made just to read the ceiling and the full-bag message, which the table needs before any
  // case has a game.
  JournalRig probe;
  const std::int64_t ceiling = probe.game->ceilings().item_quantity;
  const Case cases[] = {
      {"full bag", true, " · the BAG is full — nothing was spent. " + probe.game->bag_full_message()},
      {"stack at the ceiling", false, " could not be crafted (bad_quantity)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalRig rig;
    // The 25 wood is more than the 20 added for one scarecrow in the test that learns it. The rest
    // would keep its slot, so spending the materials could not make room for the product.
    Json bag = Json::array({{{"id", "wood"}, {"qty", 25}}});
    if (c.full_bag) {
      for (const char* id : {"seed_pawsnip", "seed_turnip", "seed_radish", "seed_pea_pod", "seed_strawberry", "seed_potato",
                             "seed_tomato", "seed_corn", "seed_blueberry", "seed_melon", "seed_pepper"}) {
        bag.push_back({{"id", id}, {"qty", 1}});
      }
      ASSERT_EQ(static_cast<int>(bag.size()), rig.game->slot_cap());
    } else {
      // The bag has free slots here, but the product would go onto a stack that can take no more.
      bag.push_back({{"id", "scarecrow"}, {"qty", ceiling}});
    }
    rig.game->data["inventory"] = bag;
    rig.game->data["skills"]["farming"]["xp"] = 100;  // the scarecrow is learned
    rig.game->save_game("quit");
    // Counted after the "quit" save and before the journal opens, so opening the tab must not
    // write either.
    const std::size_t writes = rig.storage->calls().size();
    rig.journal->open(Journal::TAB_CRAFT);
    const std::string row = rig.journal->rows()[0].text;
    ASSERT_NE(row.find(" · learned · "), std::string::npos);
    rig.key(Key::enter);
    EXPECT_EQ(rig.journal->notice(), json::get_str(rig.content.item("scarecrow"), "name") + c.notice);
    // Compares the whole bag, which catches spent wood as well as a product that went in after
    // all.
    EXPECT_EQ(rig.game->data["inventory"], bag);
    EXPECT_EQ(rig.storage->calls().size(), writes);
    EXPECT_EQ(saved_reason(*rig.storage), "quit");
    EXPECT_TRUE(rig.changed.empty());
  }
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// A confirmed restore that cannot be written stays live for this session; the notice names
// the block while saving is blocked, else the failed write.
TEST(JournalSettings, AConfirmedRestoreWhoseSaveFails) {
  struct Case {
    const char* name;
    bool blocked;
    std::string notice;
  };
  // The failing write is set up in both cases. Where saving is also blocked, the notice must give
  // the reason of the block, since that is what keeps the farm from being saved.
  const Case cases[] = {
      {"the write fails", false,
       "Backup loaded for this session but could NOT be saved — the save file could not be written."},
      {"saving is blocked", true,
       "Backup loaded for this session but could NOT be saved — a newer save is kept aside."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsRig rig;
    Json record = Json::parse(*base64_decode(rig.game->export_base64()));
    record["gold"] = 777;
    rig.host.clipboard = base64_encode(record.dump());
    rig.game->save_game("quit");
    // Set after the "quit" save, which has to succeed. The save goes to the temporary file first,
    // so a failure to open that one leaves the main file as it was, and the reason read at the end
    // is still "quit".
    rig.storage->inject_on(MemoryStorage::Op::open_write, std::string(SAVE_TEMP_FILE), MemoryStorage::Fault::fail);
    if (c.blocked) {
      rig.game->save_write_blocked = true;
      rig.game->save_block_reason = "a newer save is kept aside";
    }
    rig.select(5);
    rig.key(Key::enter);
    ASSERT_TRUE(rig.journal->confirming_import());
    rig.key(Key::enter);
    EXPECT_EQ(rig.journal->notice(), c.notice);
    EXPECT_EQ(rig.game->data["gold"], 777);  // live for this session
    EXPECT_EQ(saved_reason(*rig.storage), "quit");
    // The event is sent although nothing was written, because the farm did change; listeners learn
    // from `persisted` that it lasts for this session only.
    EXPECT_EQ(rig.changed, (std::vector<Json>{Json::array({Json{{"type", "save_imported"}, {"persisted", false}}})}));
  }
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// The journal over a small written content set.
struct FixtureBook {
  // The sections have to be on disk before the content is loaded, and the content loaded before
  // the game is built on it. The result of the load is kept in `loaded` for the test to assert, so
  // that bad sections fail there and not in some later check.
  explicit FixtureBook(const Json& sections) {
    testing::write_content(dir, sections);
    content = std::make_unique<ContentDb>(dir.path());
    loaded = content->load_all();
    game = std::make_unique<GameState>(*content, std::make_shared<MemoryStorage>());
    game->new_game("Pippo", 3);
    tree.set_viewport_size_override({960, 540});
    journal = tree.root().make_child<Journal>();
    journal->configure(game.get(), content.get());
  }
  RecordingCanvas draw() {
    RecordingCanvas canvas(tree.viewport_size());
    tree.draw(canvas);
    return canvas;
  }
  testing::TempDir dir;
  FakeHost host;
  NodeTree tree{host};
  std::unique_ptr<ContentDb> content;
  bool loaded = false;
  std::unique_ptr<GameState> game;
  Journal* journal = nullptr;
};

// Without thresholds every level is the last: a full bar and MAXIMUM LEVEL, while the next
// milestone still comes from the milestones, all of that level's joined.
TEST(JournalSkills, ContentWithoutThresholds) {
  Json sections = testing::fixture_sections();
  // Replaces the whole skills section, so no thresholds are left. The two milestones at level 2
  // test the joining, and the one at level 4 must not appear while an earlier one is still ahead.
  sections["skills"] = {{"milestones",
                         {{"farming", Json::array({{{"level", 2}, {"type", "recipe"}, {"id", "item_3"}},
                                                   {{"level", 2}, {"type", "recipe"}, {"id", "item_7"}},
                                                   {{"level", 4}, {"type", "recipe"}, {"id", "item_9"}}})}}}};
  FixtureBook book(sections);
  ASSERT_TRUE(book.loaded);
  book.game->data["skills"]["farming"]["xp"] = 500;
  const auto rows = skill_rows(*book.game, *book.content);
  ASSERT_EQ(rows.size(), 4u);
  for (const SkillCardRow& row : rows) {
    SCOPED_TRACE(row.skill);
    // With no threshold to pass, even farming's 500 XP stays at level 0.
    EXPECT_EQ(row.level, 0);
    EXPECT_EQ(row.xp_text, "MAXIMUM LEVEL");
    EXPECT_DOUBLE_EQ(row.progress, 1.0);
  }
  EXPECT_EQ(rows[0].xp, 500);
  EXPECT_EQ(rows[0].next_level, 2);
  // The milestones name items the content gives no title for here; their ids are shown with the
  // underscore turned into a blank.
  EXPECT_EQ(rows[0].next_text, "new recipe: item 3, new recipe: item 7");
  EXPECT_EQ(rows[1].next_level, 0);
  EXPECT_EQ(rows[1].next_text, "ALL MILESTONES UNLOCKED");

  book.journal->open(Journal::TAB_SKILLS);
  const RecordingCanvas canvas = book.draw();
  EXPECT_TRUE(canvas.drew_text("FARMING  LEVEL 0"));
  EXPECT_TRUE(canvas.drew_text("NEXT  LEVEL 2"));
  // The two texts are decided apart: four skills have no further level, but only the three without
  // milestones are complete.
  EXPECT_EQ(canvas.texts("MAXIMUM LEVEL").size(), 4u);
  EXPECT_EQ(canvas.texts("COMPLETE").size(), 3u);
  int full_bars = 0;
  // A gold bar of 168 px is a full one, so a bar filled in part would not be counted.
  for (const DrawRecord* r : canvas.of(DrawOp::rect)) full_bars += r->color == Palette::GOLD && r->rect.w == 168;
  EXPECT_EQ(full_bars, 4);
}

// Friends from the content's own heart rules, or 250 points and ten hearts without any; no
// points (none recorded, a negative total, zero) is no heart, no pip and no progress.
TEST(JournalFriends, ZeroPointsAndTheContentsHeartRules) {
  struct Friend {
    Json points;  // null: none recorded
    std::int64_t hearts, in_heart;
    double progress;
    std::string text;
  };
  struct Case {
    const char* name;
    Json rules;
    std::vector<Friend> friends;  // npc_0 … npc_5
  };
  // 249 points are no heart and 249 / 250 of the way; one more gives a heart and an empty bar.
  // Past the cap the remainder is not used: 2600 is held at ten hearts with 250 in the heart, and
  // 501 under the second rules at five hearts with 100. A negative total counts as none.
  const Case cases[] = {
      {"no rules",
       nullptr,
       {{nullptr, 0, 0, 0.0, "0/10 hearts · 0/250 to next heart · 0 tastes"},
        {-40, 0, 0, 0.0, "0/10 hearts · 0/250 to next heart · 0 tastes"},
        {0, 0, 0, 0.0, "0/10 hearts · 0/250 to next heart · 0 tastes"},
        {249, 0, 249, 249 / 250.0, "0/10 hearts · 249/250 to next heart · 0 tastes"},
        {250, 1, 0, 0.0, "1/10 hearts · 0/250 to next heart · 0 tastes"},
        {2600, 10, 250, 1.0, "10/10 hearts · best friend · 0 tastes"}}},
      {"100 points a heart, five hearts",
       {{"pointsPerHeart", 100}, {"heartCap", 5}},
       {{nullptr, 0, 0, 0.0, "0/5 hearts · 0/100 to next heart · 0 tastes"},
        {-40, 0, 0, 0.0, "0/5 hearts · 0/100 to next heart · 0 tastes"},
        {0, 0, 0, 0.0, "0/5 hearts · 0/100 to next heart · 0 tastes"},
        {99, 0, 99, 0.99, "0/5 hearts · 99/100 to next heart · 0 tastes"},
        {100, 1, 0, 0.0, "1/5 hearts · 0/100 to next heart · 0 tastes"},
        {501, 5, 100, 1.0, "5/5 hearts · best friend · 0 tastes"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json sections = testing::fixture_sections();
    // Without rules in the case, the fixture's section stays as it is and the defaults apply.
    if (!c.rules.is_null()) sections["npcs"]["rules"] = c.rules;
    FixtureBook book(sections);
    ASSERT_TRUE(book.loaded);
    for (std::size_t i = 0; i < c.friends.size(); ++i) {
      // No entry is written for a null, so the first friend tests a missing value and the third a
      // stored 0.
      if (!c.friends[i].points.is_null()) book.game->data["hearts"]["npc_" + std::to_string(i)] = c.friends[i].points;
    }
    const auto rows = friend_rows(*book.game, *book.content);
    ASSERT_EQ(rows.size(), c.friends.size());
    book.journal->open(Journal::TAB_FRIENDS);
    const RecordingCanvas canvas = book.draw();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Friend& f = c.friends[i];
      SCOPED_TRACE(rows[i].id);
      EXPECT_EQ(rows[i].hearts, f.hearts);
      EXPECT_EQ(rows[i].points_in_heart, f.in_heart);
      EXPECT_DOUBLE_EQ(rows[i].progress, f.progress);
      EXPECT_EQ(rows[i].tastes, 0);
      EXPECT_TRUE(canvas.drew_text(f.text)) << f.text;
      // No gold fills a pip of a friend with no progress in the heart.
      const Rect2 card = Paint::pixel_rect(book.journal->friend_card_rect(static_cast<int>(i)));
      int gold = 0;
      for (const DrawRecord* r : canvas.of(DrawOp::rect))
        gold += r->color == Palette::GOLD && card.contains(r->rect.position());
      // A pip filled in part is gold too, so the count rounds up: a progress of 0.99 is 9.9 pips
      // and draws ten. The tiny amount taken off keeps a rounding error just above a whole number
      // from adding a pip.
      EXPECT_EQ(gold, f.progress > 0 ? static_cast<int>(std::ceil(f.progress * 10 - 1e-9)) : 0);
    }
  }
}

}  // namespace
}  // namespace loamridge
