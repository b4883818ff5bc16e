// The HUD, feedback and audio wired as the game wires them, over the shipped content.
#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/recording_canvas.hpp"
#include "platform/storage.hpp"
#include "record/game_state.hpp"
#include "sim/skills.hpp"
#include "support/content_check.hpp"
#include "ui/audio_manager.hpp"
#include "ui/feedback.hpp"
#include "ui/hud.hpp"
#include "world/sound_names.hpp"

namespace loamridge {
namespace {

TEST(InterfaceScenario, AHarvestTwoLevelUpsADialogueAHintAndTheMusicThroughADay) {
  const ContentDb& content = testing::shipped_content();
  FakeHost host;
  host.headless = false;
  // Every shipped sound path gets an in-memory file first, so the audio node finds one when it
  // opens a stream such as scoop.mp3.
  for (const auto& s : SoundNames::shipped_sounds()) host.memory_assets.add_file(s.path);
  NodeTree tree(host);
  tree.set_viewport_size_override({960, 540});
  GameState game(content, std::make_shared<MemoryStorage>());
  game.new_game("Pippo", 5);
  // Minutes run from midnight: 600 is 10:00, and the 1200 set further down is 20:00.
  game.data["run"]["time_min"] = 600;
  game.data["season"] = "spring";
  game.data["weather"] = "sunny";

  auto* audio = tree.root().make_child<AudioManager>();
  audio->configure(&game);
  auto* hero = tree.root().make_child<Node>("Pippo");
  auto* feedback = tree.root().make_child<Feedback>(content.data_root() / Feedback::VERBS_FILE);
  auto* layer = tree.root().make_child<CanvasLayer>("Interface", 10);
  auto* hud = layer->make_child<Hud>();
  RecordingCanvas canvas;
  hud->set_measure_canvas(&canvas);
  struct Haptics : HapticTarget {
    int success = 0;
    void pulse_success() override { ++success; }
    void pulse_deny() override {}
  } haptics;
  feedback->configure(audio, &haptics, hud, hero, &content);

  // A harvest: its sound, its pulse and its experience as a float.
  EXPECT_EQ(feedback->answer("harvest")["visual"], "swing");
  EXPECT_EQ(haptics.success, 1);
  EXPECT_EQ(audio->effect(0)->stream_path(), "assets/audio/scoop.mp3");
  Feel::present_skill_xp(feedback, "farming", 12);
  tree.draw(canvas);
  EXPECT_TRUE(canvas.drew_text("+12 farming"));

  // Enough experience for two levels: two banners, the level-up sound at each start.
  const Json levelups = Skills::add_xp(game.data, content, "farming", 400);
  ASSERT_EQ(levelups.size(), 2u);
  Feel::present_levelups(feedback, levelups);
  // The log is not cleared in this test, so this is a running total of opens of levelup.mp3: 1
  // once the first banner starts, 2 once the second does.
  auto levelup_sounds = [&] {
    int n = 0;
    for (const auto& line : host.fake_audio.log) n += line.rfind("open", 0) == 0 && line.find("levelup.mp3") != std::string::npos;
    return n;
  };
  // The first banner starts inside the call, before a frame has run. Both levels are still listed,
  // including the one that has already sounded.
  EXPECT_EQ(levelup_sounds(), 1);
  EXPECT_EQ(hud->queued_levelup_levels(), (std::vector<std::int64_t>{1, 2}));
  // 26 steps of 0.1 are 2.6 seconds, enough for the first banner to give way to the second; the
  // next 26 see the second one out.
  for (int i = 0; i < 26; ++i) tree.process_frame(0.1);
  EXPECT_EQ(levelup_sounds(), 2);
  EXPECT_TRUE(feedback->sparkle_active());
  for (int i = 0; i < 26; ++i) tree.process_frame(0.1);
  EXPECT_EQ(hud->levelup_banner_phase(), "idle");

  // A dialogue hides the lane until it closes.
  hud->set_status("The soil drinks it in.");
  std::vector<bool> open;
  hud->dialogue_open_changed.connect([&](bool o) { open.push_back(o); });
  std::string line;
  for (int i = 0; i < 40; ++i) line += "Nana hums a long song about the valley and its dogs. ";
  hud->set_dialogue(line, "NANA", true);
  // The canvas keeps earlier drawing, so it is cleared before each look. Status text is drawn in
  // lower case, and the positive check after closing proves this spelling is the one to search
  // for.
  canvas.clear();
  tree.draw(canvas);
  EXPECT_FALSE(canvas.drew_text("the soil drinks it in."));
  // Starts at 1 for the page already showing. The final call returns false and leaves the dialogue
  // open, so it is the empty text below that closes it.
  int pages = 1;
  while (hud->advance_dialogue_page()) ++pages;
  EXPECT_GT(pages, 1);
  EXPECT_EQ(hud->dialogue_affordance_text(), "CLOSE  ◆");
  hud->set_dialogue("");
  canvas.clear();
  tree.draw(canvas);
  EXPECT_TRUE(canvas.drew_text("the soil drinks it in."));
  EXPECT_EQ(open, (std::vector<bool>{true, false}));

  // A hint past its cap is not shown.
  Json& flags = game.data["flags"];
  int shown = 0;
  for (int i = 0; i < 5; ++i) shown += HintRepeatGuard::claim(flags, "Press USE to dig.");
  EXPECT_EQ(shown, 3);

  // Music and ambience follow the farm by day, the town at 20:00, rain and winter, and focus.
  audio->update_for_world("farm");
  EXPECT_EQ(audio->music_key(), "farm");
  EXPECT_EQ(audio->ambience_key(), "outdoor");
  // Each change to the clock, season or weather is followed by update_for_world, the call that
  // carries the record's state into the two keys.
  game.data["run"]["time_min"] = 1200;
  audio->update_for_world("town");
  EXPECT_EQ(audio->music_key(), "night");
  EXPECT_EQ(audio->ambience_key(), "night");
  game.data["weather"] = "rain";
  audio->update_for_world("town");
  EXPECT_EQ(audio->ambience_key(), "rain");
  game.data["season"] = "winter";
  game.data["run"]["time_min"] = 600;
  game.data["weather"] = "snow";
  audio->update_for_world("farm");
  EXPECT_EQ(audio->music_key(), "cold");
  // The key changes at once, but the current player is checked only after 2 seconds of frames (20
  // × 0.1), which leaves time for the change of track.
  for (int i = 0; i < 20; ++i) tree.process_frame(0.1);
  EXPECT_EQ(audio->current_music()->stream_path(), "assets/audio/music_cold.mp3");
  // A transient loss pauses the track instead of dropping it, so a gain can resume it.
  audio->handle_audio_focus("loss_transient");
  EXPECT_TRUE(audio->current_music()->paused());
  audio->handle_audio_focus("gain");
  EXPECT_FALSE(audio->current_music()->paused());
  EXPECT_TRUE(audio->current_music()->playing());
}

}  // namespace
}  // namespace loamridge
