/*
 * Checks the sound tables: how many sounds of each kind ship, where their paths lie, how a key
 * turns into a path, and that each verb in the shipped content names a known effect.
 */
#include "world/sound_names.hpp"

#include <gtest/gtest.h>

#include <set>

#include "support/content_check.hpp"

namespace loamridge {
namespace {

using testing::row_id;
using testing::rows_of;
using testing::shipped_content;

TEST(SoundNames, ShipsNineTracksFiveLoopsAndSeventeenEffectsUnderDistinctNames) {
  const auto sounds = SoundNames::shipped_sounds();
  int counts[3] = {};
  std::set<std::string> paths;
  for (const auto& s : sounds) {
    // The kind is used as an array index, so its values must stay within 0 to 2; a fourth kind
    // needs a larger array.
    ++counts[static_cast<int>(s.kind)];
    EXPECT_TRUE(paths.insert(s.path).second) << s.path;
    EXPECT_EQ(s.path.rfind("assets/audio/", 0), 0u) << s.path;
  }
  EXPECT_EQ(counts[0], 9);
  EXPECT_EQ(counts[1], 5);
  EXPECT_EQ(counts[2], 17);
  EXPECT_FALSE(paths.count(SoundNames::mine_ambience_fallback_path()));
}

// A path cannot be built from its key: "indoor" gives ambient_room.mp3.
TEST(SoundNames, KeysMapToTheirFilesAndUnknownKeysToNothing) {
  EXPECT_EQ(SoundNames::music_path("cold"), "assets/audio/music_cold.mp3");
  EXPECT_EQ(SoundNames::ambience_path("indoor"), "assets/audio/ambient_room.mp3");
  EXPECT_EQ(SoundNames::ambience_path("mine"), "assets/audio/ambient_mine_low.mp3");
  EXPECT_EQ(SoundNames::sfx_path("machineReady"), "assets/audio/machineReady.mp3");
  EXPECT_EQ(SoundNames::music_path("shop"), "");
  EXPECT_EQ(SoundNames::sfx_path("../woof"), "");
  EXPECT_EQ(SoundNames::sfx_path("Woof"), "");
}

TEST(SoundNames, EveryVerbSoundIsOnTheEffectList) {
  const Json& verbs = rows_of(shipped_content(), "verbs", "verbs");
  // An empty list would let the loop pass with nothing checked.
  ASSERT_FALSE(verbs.empty());
  for (const Json& verb : verbs) {
    const std::string sfx = json::as_text(json::at(verb, "sfx"));
    EXPECT_TRUE(SoundNames::is_sfx(sfx)) << row_id(verb) << " asks for " << sfx;
  }
}

}  // namespace
}  // namespace loamridge
