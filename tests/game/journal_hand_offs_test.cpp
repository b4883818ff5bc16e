// The journal in the running game: its key, the title's options and a restored backup.
#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "support/game_fixture.hpp"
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

}  // namespace
}  // namespace loamridge
