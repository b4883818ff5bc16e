// The journal in the running game: its key, the title's options and a restored backup.
#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "support/game_fixture.hpp"
#include "ui/journal/depth_cards.hpp"
#include "ui/journal/journal.hpp"
#include "ui/text.hpp"

namespace loamridge {
namespace {

PlayDriverOptions shared_options(std::shared_ptr<MemoryStorage> storage = nullptr) {
  PlayDriverOptions o;
  o.content = &testing::shipped_content();
  o.storage = std::move(storage);
  return o;
}

Journal& journal_of(PlayDriver& d) { return *d.controller().journal(); }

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

TEST(JournalHandOffs, APackStackSelectsTheSlotThatPinsIt) {
  PlayDriver d(shared_options());
  d.press(Key::enter);
  d.finish_dialogue();  // the day-one intro
  d.press(Key::j);
  Journal& j = journal_of(d);
  for (int i = 0; i < 3; ++i) d.press(Key::down);  // the third stack, the axe, pinned to slot 2
  d.press(Key::enter);
  EXPECT_FALSE(j.visible());
  EXPECT_EQ(d.controller().selected_slot(), 2);
}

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
  for (int i = 0; i < 5; ++i) d.press(Key::down);
  d.press(Key::enter);
  ASSERT_TRUE(journal_of(d).confirming_import());
  d.press(Key::enter);
  EXPECT_FALSE(journal_of(d).visible());
  EXPECT_EQ(d.record()["gold"], 2468);
  EXPECT_EQ(d.controller().hud()->status_text(), normalize_voice_text("Backup restored."));
  EXPECT_FALSE(d.controller().hero()->body.input_locked);
}

// Opens BUNDLES the way the shelter board does and activates the card of `bundle`.
void donate_from_the_board(PlayDriver& d, const std::string& bundle) {
  GameController& c = d.controller();
  c._open_journal_at(Journal::TAB_BUNDLES);
  Journal& j = journal_of(d);
  ASSERT_TRUE(j.visible());
  ASSERT_EQ(j.tab(), Journal::TAB_BUNDLES);
  ASSERT_TRUE(c.hero()->body.input_locked);
  const auto cards = j.depth_card_state(Journal::TAB_BUNDLES);
  const auto at = std::find_if(cards.begin(), cards.end(), [&](const DepthCardRow& card) { return card.key == bundle; });
  ASSERT_NE(at, cards.end());
  for (auto i = at - cards.begin(); i > 0; --i) d.press(Key::down);
  d.press(Key::enter);
}

bool saved_for(const GameController& c, const std::string& reason) {
  const auto& calls = c.save_calls();
  return std::any_of(calls.begin(), calls.end(), [&](const auto& call) { return call.reason == reason; });
}

TEST(JournalHandOffs, AWingDonationShowsItsStatusAndTheKitchenClosesTheJournal) {
  PlayDriver d(shared_options());
  d.press(Key::enter);
  d.finish_dialogue();  // the day-one intro
  Json& r = d.record();
  r["flags"]["wing_unlocked_garden"] = true;
  r["bundles"]["summer_basket"]["donated"] = {{"n0", 3}, {"n1", 3}, {"n2", 5}, {"n3", 1}};
  r["bundles"]["prize_produce"]["donated"] = {{"n0", 5}};
  r["bundles"]["spring_basket"]["donated"] = {{"n0", 5}, {"n1", 3}, {"n2", 3}};
  r["inventory"].push_back({{"id", "potato"}, {"qty", 3}});
  donate_from_the_board(d, "spring_basket");
  EXPECT_TRUE(journal_of(d).visible());  // no scene in this batch
  EXPECT_EQ(d.controller().hud()->status_text(), normalize_voice_text("Garden Wing restored!"));
  EXPECT_TRUE(saved_for(d.controller(), "menu"));

  r["wings"]["creek"] = true;  // two wings: the hearth opens
  r["bundles"]["hearth_fund"]["donated"] = {{"n0", 2400}};
  r["gold"] = 500;
  journal_of(d).close();
  donate_from_the_board(d, "hearth_fund");
  EXPECT_EQ(r["gold"], 400);
  EXPECT_FALSE(journal_of(d).visible());  // closed for the kitchen scene
}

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
  d.controller().hud()->set_dialogue("", "");
  d.frame();
  MobileControls& touch = *d.controller().mobile_controls();
  ASSERT_TRUE(touch.visible());
  d.controller()._open_journal_at(Journal::TAB_CALENDAR);
  EXPECT_FALSE(touch.visible());
  journal_of(d).close();
  EXPECT_TRUE(touch.visible());

  d.controller().hud()->set_dialogue("Nana waves from the porch.", "NANA");
  d.tap(touch.book_rect().center());
  d.press(Key::j);
  EXPECT_FALSE(journal_of(d).visible());
}

}  // namespace
}  // namespace loamridge
