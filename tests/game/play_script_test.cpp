// Played scripts: their parse errors name the line; the same script played twice gives the
// same save byte for byte; the clock and the save reasons of a played run are pinned.
#include <string>

#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "game/play_script.hpp"
#include "record/save.hpp"
#include "support/game_fixture.hpp"

namespace loamridge {
namespace {

TEST(PlayScript, BadLinesNameTheirLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"wait 1\njump 3\n", "script line 2: unknown step 'jump'"},
      {"# a comment\n\npress banana\n", "script line 3: unknown key 'banana'"},
      {"wait\n", "script line 1: 'wait' takes 1 value"},
      {"wait -1\n", "script line 1: '-1' is not a number of seconds from 0 to 3600"},
      {"hold right x\n", "script line 1: 'x' is not a number of seconds from 0 to 3600"},
      {"tap 1\n", "script line 1: 'tap' takes 2 values"},
      {"wheel left\n", "script line 1: 'wheel' takes up or down"},
      {"notify sleepy\n", "script line 1: unknown notification 'sleepy'"},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(parse_play_script(text).error, error) << text;
  const ParsedScript ok = parse_play_script("wait 0.5 # half a second\npress c\nhold left 1\nshot a.png\n");
  ASSERT_TRUE(ok.ok());
  ASSERT_EQ(ok.steps.size(), 4u);
  EXPECT_EQ(ok.steps[1].key, Key::c);
  EXPECT_EQ(ok.steps[2].seconds, 1.0);
  EXPECT_EQ(key_from_name("space"), Key::space);
}

constexpr const char* PLAY = R"(# new farm, a walk, the hoe, a focus change
press enter
hold down 0.4
hold right 0.6
press c
wait 0.5
notify focus_out
notify focus_in
wait 6
press 5
press c
notify close
)";

PlayDriverOptions options() {
  PlayDriverOptions o;
  o.content = &testing::shipped_content();
  return o;
}

TEST(PlayScript, OneScriptTwiceGivesTheSameSave) {
  PlayDriver a(options()), b(options());
  ASSERT_EQ(a.run_script(PLAY), "");
  ASSERT_EQ(b.run_script(PLAY), "");
  ASSERT_TRUE(a.saved_file().has_value());
  EXPECT_EQ(*a.saved_file(), *b.saved_file());
  std::vector<std::string> reasons;
  for (const auto& call : a.controller().save_calls()) reasons.push_back(call.reason);
  // The new farm; the focus loss; the timed autosave during the long wait; the second USE
  // press ending the day-one intro (the first only turned its page); the close.
  EXPECT_EQ(reasons, (std::vector<std::string>{"menu", "autosave", "autosave", "autosave", "quit"}));
  for (const auto& call : a.controller().save_calls()) EXPECT_TRUE(call.ok) << call.reason;
  EXPECT_TRUE(json::get_bool(a.record()["flags"], "day1_intro"));
}

TEST(PlayScript, TheClockOverFrameListsWithPausesAndFocus) {
  PlayDriver d(options());
  d.press(Key::enter);
  d.finish_dialogue();  // the day-one intro
  const auto minutes = [&] { return json::get_int(d.record()["run"], "time_min", 360); };
  const std::int64_t start = minutes();
  d.wait(1.75 * 2);  // two ticks of real time
  EXPECT_EQ(minutes(), start + 20);
  // Paused frames give the clock nothing, and the first frame after the resume neither.
  d.notify(AppNotification::paused);
  d.wait(10);
  d.notify(AppNotification::resumed);
  d.frame();
  EXPECT_EQ(minutes(), start + 20);
  EXPECT_EQ(d.controller().clock_accumulator(), 0.0);
  // Focus loss drops one frame and the clock goes on.
  d.notify(AppNotification::focus_out);
  d.wait(1.75 + 2.0 / 60);
  EXPECT_EQ(minutes(), start + 30);
  // The title stops the clock.
  d.press(Key::r);
  d.wait(5);
  EXPECT_EQ(minutes(), start + 30);
}

}  // namespace
}  // namespace loamridge
