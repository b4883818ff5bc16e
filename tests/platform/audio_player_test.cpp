/*
 * Exercises the audio node, the decibel conversions and the HTTP fake without a sound device or
 * network. Calls go in through the player, and the results are read back from the fake host by
 * voice handle. The HTTP part queues posts and answers them by hand, so the order of callbacks is
 * fully under the test's control.
 */
#include "platform/audio.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"

namespace loamridge {
namespace {

TEST(AudioPlayer, DrivesItsVoiceAndLetsGoWhenItLeavesTheTree) {
  FakeHost host;
  NodeTree tree(host);
  auto* music = tree.root().make_child<AudioPlayer>("Music");
  const auto voice = music->voice();
  ASSERT_NE(host.fake_audio.voice(voice), nullptr);
  ASSERT_TRUE(music->set_stream("assets/audio/music_farm.mp3", true));
  music->set_volume_db(-80.5);
  music->set_pitch(1.2);
  music->play();
  const auto* v = host.fake_audio.voice(voice);
  EXPECT_TRUE(v->playing);
  EXPECT_TRUE(v->loop);
  EXPECT_DOUBLE_EQ(v->volume_db, -80.0);  // never below silence
  EXPECT_DOUBLE_EQ(v->pitch, 1.2);
  music->set_paused(true);
  EXPECT_TRUE(music->paused());
  EXPECT_TRUE(music->playing());

  // The failed load also drops the stream set before, so play() has nothing to start.
  host.fake_audio.unreadable.push_back("assets/audio/broken.mp3");
  EXPECT_FALSE(music->set_stream("assets/audio/broken.mp3", false));
  EXPECT_FALSE(music->has_stream());
  music->play();
  EXPECT_FALSE(music->playing());

  music->queue_free();
  tree.process_frame(0.016);
  // After one processed frame the handle finds nothing: the player has given its voice back.
  EXPECT_EQ(host.fake_audio.voice(voice), nullptr);
}

TEST(AudioLevels, DecibelsAndLinear) {
  EXPECT_DOUBLE_EQ(linear_to_db(1.0), 0.0);
  EXPECT_NEAR(linear_to_db(0.35), -9.118, 1e-3);
  EXPECT_DOUBLE_EQ(linear_to_db(0.0), -80.0);
  // The plain formula would give 0.0001 here; the floor has to map to exact zero.
  EXPECT_DOUBLE_EQ(db_to_linear(-80.0), 0.0);
  EXPECT_NEAR(db_to_linear(-6.0206), 0.5, 1e-4);
}

TEST(FakeHttp, RecordsAndAnswersInOrder) {
  FakeHttpClient http;
  std::vector<int> answered;
  http.post_json("http://a", "{}", 15, [&](const HttpResponse& r) { answered.push_back(r.status); });
  http.post_json("http://b", "{}", 15, [&](const HttpResponse& r) { answered.push_back(r.status); });
  EXPECT_EQ(http.in_flight(), 2u);
  http.complete_next({true, 200, "", ""});
  http.complete_next({true, 500, "", ""});
  // Both posts are answered, so nothing is left to complete.
  EXPECT_FALSE(http.complete_next({}));
  EXPECT_EQ(answered, (std::vector<int>{200, 500}));
  http.refuse = true;
  EXPECT_FALSE(http.post_json("http://c", "{}", 15, nullptr));
  // A refused post is not recorded, so the count stays at two.
  EXPECT_EQ(http.sent.size(), 2u);
}

}  // namespace
}  // namespace loamridge
