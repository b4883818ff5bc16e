/*
 * Checks how Feedback turns game verbs, refusals, XP gains and level-ups into sounds, pulses,
 * floating texts and banners. FeedbackRig writes a verbs file, puts Feedback, a Hud and a hero
 * node into one tree and joins them through configure, so calls on Feedback end up in recording
 * fakes, in the Hud's queue or on a RecordingCanvas. Time moves only when a test calls
 * process_frame, which ages the floats, the sparkle and the Hud's banner clock together. The fakes
 * keep what they record for the whole test, so later checks count on from earlier ones.
 */
#include "ui/feedback.hpp"

#include <gtest/gtest.h>

#include "platform/recording_canvas.hpp"
#include "support/temp_dir.hpp"
#include "ui/audio_manager.hpp"
#include "ui/hud.hpp"

namespace loamridge {
namespace {

struct FakeSfx : SfxPlayer {
  struct Play {
    std::string id;
    double gain, pitch, jitter;
  };
  std::vector<Play> plays;
  void play_sfx(std::string_view id, double gain, double pitch, double jitter) override {
    plays.push_back({std::string(id), gain, pitch, jitter});
  }
};

struct FakeHaptics : HapticTarget {
  int success = 0;
  int deny = 0;
  void pulse_success() override { ++success; }
  void pulse_deny() override { ++deny; }
};

struct FeedbackRig {
  // The default rows hold a full entry, one with its own gain and pitch, a repeated id and an
  // element that is no object. Tests pass other text, or write = false to leave the path without a
  // file.
  explicit FeedbackRig(const std::string& verbs_text = R"({"schema": 2, "verbs": [
      {"id": "harvest", "sfx": "chime", "gain": 0.7, "channels": ["sfx"], "family": "crops"},
      {"id": "pet", "sfx": "bark", "gain": 0.9, "pitch": 1.3},
      {"id": "talk"}, {"id": "talk", "gain": 0.6}, "junk"]})",
                       bool write = true) {
    // Written before Feedback receives the path, so the file is there whenever Feedback reads it.
    if (write) dir.write("verbs.json", verbs_text);
    feedback = tree.root().make_child<Feedback>(dir.path() / "verbs.json");
    hud = tree.root().make_child<Hud>();
    hero = tree.root().make_child<Node>("Pippo");
    hero->set_position({200, 300});
    content.data["skills"] = Json::object();
    feedback->configure(&sfx, &haptics, hud, hero, &content);
  }
  testing::TempDir dir;
  NodeTree tree;
  ContentDb content;
  FakeSfx sfx;
  FakeHaptics haptics;
  Feedback* feedback = nullptr;
  Hud* hud = nullptr;
  Node* hero = nullptr;
};

TEST(FeedbackTest, VerbRowsTakeTheBuiltInsOverTheFile) {
  FeedbackRig rig;
  Feedback& f = *rig.feedback;
  EXPECT_EQ(f.verbs_schema(), 2);
  // Counts the array's elements as they stand: the repeated talk and the string "junk" are
  // included although they add no verb.
  EXPECT_EQ(f.verbs_file_rows(), 5u);
  const Json& harvest = f.verbs()["harvest"];
  // The built-in sound wins, and the file's choice stays readable under a shared_ key. A field
  // such as family passes through under its own name.
  EXPECT_EQ(harvest["sfx"], "scoop");
  EXPECT_EQ(harvest["shared_sfx"], "chime");
  EXPECT_EQ(harvest["shared_channels"], Json::array({"sfx"}));
  EXPECT_EQ(harvest["channels"], Json::array({"sfx", "visual", "haptic"}));
  EXPECT_EQ(harvest["family"], "crops");
  EXPECT_EQ(harvest["shared"], true);
  EXPECT_EQ(f.verbs()["talk"]["gain"], 0.6);  // a later row replaces an earlier one
  EXPECT_FALSE(f.verbs().contains("sell"));
  EXPECT_EQ(f.verbs()["footsteps"]["shared"], false);
  // The order matters too: ids as the file first names them, then footsteps, which the file does
  // not hold.
  std::vector<std::string> order;
  for (auto it = f.verbs().begin(); it != f.verbs().end(); ++it) order.push_back(it.key());
  EXPECT_EQ(order, (std::vector<std::string>{"harvest", "pet", "talk", "footsteps"}));

  const Json row = f.answer("harvest");
  EXPECT_EQ(row["visual"], "swing");
  ASSERT_EQ(rig.sfx.plays.size(), 1u);
  EXPECT_EQ(rig.sfx.plays[0].id, "scoop");
  EXPECT_EQ(rig.sfx.plays[0].gain, 0.7);
  EXPECT_EQ(rig.sfx.plays[0].jitter, 0.06);
  EXPECT_EQ(rig.haptics.success, 1);
  f.answer("pet");
  EXPECT_EQ(rig.sfx.plays[1].id, "woof");
  // The file asks for gain 0.9 and pitch 1.3, but 0.5 and 0.85 are what plays.
  EXPECT_EQ(rig.sfx.plays[1].gain, 0.5);
  EXPECT_EQ(rig.sfx.plays[1].pitch, 0.85);
  // An id without a row gives an empty object, and the play count staying at 2 shows that it made
  // no sound.
  EXPECT_EQ(f.answer("sell"), Json::object());
  EXPECT_EQ(rig.sfx.plays.size(), 2u);
  f.answer("footsteps");
  EXPECT_EQ(rig.sfx.plays[2].id, "step");
  EXPECT_EQ(rig.sfx.plays[2].jitter, 0.12);
  EXPECT_EQ(rig.haptics.success, 2);  // footsteps only sound
  f.deny();
  EXPECT_EQ(rig.sfx.plays[3].id, "error");
  EXPECT_EQ(rig.sfx.plays[3].gain, 0.4);
  EXPECT_EQ(rig.haptics.deny, 1);
}

TEST(FeedbackTest, AMissingOrUnreadableVerbsFileLeavesFootstepsAlone) {
  // No file, valid JSON of the wrong shape and broken JSON must end alike. The first element
  // spells out the pair type because the bare braces after it give the compiler nothing to deduce
  // from.
  for (const auto& [text, write] : {std::pair<std::string, bool>{"", false}, {"[1, 2]", true}, {"{not json", true}}) {
    FeedbackRig rig(text, write);
    EXPECT_EQ(rig.feedback->verbs().size(), 1u) << text;
    EXPECT_EQ(rig.feedback->verbs_schema(), -1);
    EXPECT_EQ(rig.feedback->verbs_file_rows(), 0u);
    EXPECT_EQ(rig.feedback->answer("harvest"), Json::object());
    EXPECT_EQ(rig.feedback->answer("footsteps")["sfx"], "step");
  }
  FeedbackRig bare;
  // Configuring again swaps the rig's fakes for null sinks.
  bare.feedback->configure(nullptr, nullptr);
  bare.feedback->answer("harvest");  // nothing to play on, nothing breaks
  bare.feedback->deny();
}

TEST(FeedbackTest, FloatsMergeWithinASecondKeepTwoAndFade) {
  FeedbackRig rig;
  Feedback& f = *rig.feedback;
  f.present_skill_xp("farming", 0);
  f.present_skill_xp("", 5);
  f.present_skill_xp("farming", -3);
  EXPECT_TRUE(f.xp_float_state().empty());
  f.present_skill_xp("farming", 12);
  // 0.9 s lies inside the merge window, so 12 + 8 become one float of 20 whose age starts again at
  // 0.
  rig.tree.process_frame(0.9);
  f.present_skill_xp("farming", 8);
  ASSERT_EQ(f.xp_float_state().size(), 1u);
  EXPECT_EQ(f.xp_float_state()[0], (XpFloat{"farming", 20, 0.0}));
  // The window counts from that restart: 1.1 s later it has closed, and 5 opens a float of its
  // own.
  rig.tree.process_frame(1.1);
  f.present_skill_xp("farming", 5);
  EXPECT_EQ(f.xp_float_state().size(), 2u);
  // A third float pushes out the oldest, the 20, and leaves the 5 and the mining 30.
  f.present_skill_xp("mining", 30);
  ASSERT_EQ(f.xp_float_state().size(), 2u);
  EXPECT_EQ(f.xp_float_state()[0].amount, 5);
  EXPECT_EQ(f.xp_float_state()[1].skill, "mining");
  EXPECT_EQ(Feedback::float_opacity(930), 1.0);
  // The fade runs from 930 to 1500 ms: (1500 - 1215) / 570 = 0.5.
  EXPECT_NEAR(Feedback::float_opacity(1215), 0.5, 1e-9);
  EXPECT_EQ(Feedback::float_opacity(1500), 0.0);

  RecordingCanvas canvas;
  rig.tree.draw(canvas);
  const auto mining = canvas.texts("+30 mining");
  ASSERT_EQ(mining.size(), 1u);
  EXPECT_EQ(mining[0]->style.size, 12);
  EXPECT_EQ(mining[0]->style.outline_size, 4);
  EXPECT_EQ(mining[0]->screen_point(), Vec2(200 - 76, 300 - 48 - 14));
  rig.tree.process_frame(1.5);
  EXPECT_TRUE(f.xp_float_state().empty());
}

TEST(FeedbackTest, LevelupsBecomeBannersAndEachStartSoundsAndSparkles) {
  FeedbackRig rig;
  Feedback& f = *rig.feedback;
  // The 7 is no object and is passed over, so levels 2 and 1 are queued.
  Feel::present_levelups(&f, Json::array({{{"skill", "farming"}, {"level", 2}}, 7, {{"skill", "mining"}, {"level", 1}}}));
  Feel::present_levelups(&f, Json::object());
  Feel::present_levelups(nullptr, Json::array({{{"skill", "farming"}}}));
  EXPECT_EQ(rig.hud->queued_levelup_levels(), (std::vector<std::int64_t>{2, 1}));
  // Two banners are queued but one sound has played, since sound and sparkle come with a banner's
  // start and not with its queueing.
  ASSERT_EQ(rig.sfx.plays.size(), 1u);
  EXPECT_EQ(rig.sfx.plays[0].id, "levelup");
  EXPECT_TRUE(f.sparkle_active());
  rig.tree.process_frame(0.62);
  rig.tree.process_frame(0.62);
  EXPECT_FALSE(f.sparkle_active());
  // Twelve steps bring the clock from 1.24 to 2.44 s, just short of the change of banners; the
  // step after them reaches 2.54 s.
  for (int i = 0; i < 12; ++i) rig.tree.process_frame(0.1);
  EXPECT_EQ(rig.sfx.plays.size(), 1u);
  rig.tree.process_frame(0.1);
  EXPECT_EQ(rig.sfx.plays.size(), 2u);  // the second banner's start, 2.52 s in
  EXPECT_TRUE(f.sparkle_active());
  // Hiding the HUD keeps its own drawing out of the line count.
  rig.hud->hide();
  RecordingCanvas canvas;
  rig.tree.draw(canvas);
  EXPECT_EQ(canvas.of(DrawOp::line).size(), 16u);
  f.clear_skill_presentation();
  EXPECT_FALSE(f.sparkle_active());
  // Configuring again connects the sparkle once, not twice.
  f.configure(&rig.sfx, &rig.haptics, rig.hud, rig.hero, &rig.content);
  f.configure(&rig.sfx, &rig.haptics, rig.hud, rig.hero, &rig.content);
  // The rig's own configure makes the call above the third one.
  EXPECT_EQ(rig.hud->levelup_banner_started.connection_count(), 1u);
  EXPECT_EQ(f.z_index(), 3050);
}

}  // namespace
}  // namespace loamridge
