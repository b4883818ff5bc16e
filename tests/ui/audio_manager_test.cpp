/*
 * Checks which music, ambience and effects the audio manager plays, and at what level, against a
 * fake host, asset store and audio backend. The choice of keys and the decibel conversion are
 * static functions and are tested without a rig. The other tests change the game's data, call
 * update_for_world, play_sfx or handle_audio_focus, step frames and then read the players. Fades
 * advance only with frames: at 0.1 s each, the 400 ms crossfade takes exactly four, and many
 * expected levels depend on that.
 */
#include "ui/audio_manager.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/storage.hpp"
#include "platform/system.hpp"
#include "record/game_state.hpp"
#include "world/sound_names.hpp"

namespace loamridge {
namespace {

// Counts existence checks, so a missing file is seen to be looked up once per key.
struct CountingAssets : MemoryAssetStore {
  std::map<std::string, int> lookups;
  bool exists(const std::string& path) override {
    // Counts the question whether or not the file exists, so repeated misses show up too.
    ++lookups[path];
    return MemoryAssetStore::exists(path);
  }
};

struct AudioHost : FakeHost {
  CountingAssets counting;
  // Sends the manager's file checks to the counting store instead of the one in the base class.
  AssetStore& assets() override { return counting; }
};

struct AudioRig {
  AudioRig() {
    // With no display play_sfx does nothing, so the rig has to be given one.
    host.headless = false;
    // Every shipped sound exists by default; the test for missing files swaps the store for an
    // empty one.
    for (const auto& s : SoundNames::shipped_sounds()) host.counting.add_file(s.path);
    content.data["skills"] = Json::object();
    game = std::make_unique<GameState>(content, std::make_shared<MemoryStorage>());
    // Most expected levels start from these two volumes: 0.5 for music and ambience, 0.8 for
    // effects. Minute 600 in spring is daytime, outside the night and cold cases.
    game->data = {{"settings", {{"music_volume", 0.5}, {"sfx_volume", 0.8}}},
                  {"run", {{"time_min", 600}}},
                  {"season", "spring"},
                  {"weather", "sunny"},
                  {"pos", {{"map", "farm"}}}};
    audio = tree.root().make_child<AudioManager>();
    audio->configure(game.get());
  }
  const FakeAudioBackend::VoiceState* voice(AudioPlayer* p) const { return host.fake_audio.voice(p->voice()); }
  void frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) tree.process_frame(dt);
  }
  AudioHost host;
  // Built from the host, which must therefore be declared above it.
  NodeTree tree{host};
  ContentDb content;
  std::unique_ptr<GameState> game;
  AudioManager* audio = nullptr;
};

TEST(AudioManagerTest, MusicKeyOverContextsHoursSeasonsAndAuthoredValues) {
  struct Case {
    const char* map;
    int minutes;
    const char* season;
    const char* authored;
    const char* key;
  };
  // The pairs at 1190 and 1200 pin the hour when evening begins: town turns to night, the
  // farmhouse from day to farm. A mine map wins over an authored value, but only "mine" itself and
  // the "mine_t" levels count, so mine_north gets the ordinary day track. An authored "night" at
  // minute 600 gives day, or cold in winter, and not the town's own track.
  const Case cases[] = {
      {"farm", 600, "spring", "", "farm"},       {"farm", 1300, "summer", "", "farm"},
      {"farm", 600, "winter", "", "cold"},       {"farm", 1300, "fall", "", "cold"},
      {"farmhouse", 1190, "winter", "", "day"},  {"farmhouse", 1200, "winter", "", "farm"},
      {"town", 1190, "spring", "", "town"},      {"town", 1200, "spring", "", "night"},
      {"store", 1250, "spring", "", "night"},    {"anvil_home", 700, "winter", "", "town"},
      {"somewhere", 1300, "spring", "", "day"},  {"somewhere", 1300, "winter", "", "cold"},
      {"shelter", 1300, "winter", "", "shelter"}, {"forest", 600, "fall", "", "forest"},
      {"plaza", 600, "spring", "", "festival"},  {"somewhere", 600, "spring", "festival", "festival"},
      {"mine_t4", 600, "spring", "town", "mine"}, {"mine", 1300, "winter", "", "mine"},
      {"mine_north", 600, "spring", "", "day"},  {"town", 600, "spring", "night", "day"},
      {"town", 600, "winter", "night", "cold"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AudioManager::music_key_for(c.map, c.minutes, c.season, c.authored), c.key)
        << c.map << " " << c.minutes << " " << c.season << " " << c.authored;
  }
  EXPECT_EQ(AudioManager::authored_music_for({{"music", "town"}}), "town");
  // A value that is not text counts as no authored music.
  EXPECT_EQ(AudioManager::authored_music_for({{"music", 3}}), "");
}

TEST(AudioManagerTest, AmbienceInItsOrder) {
  // The order is mine, indoors, rain, night, outdoors. The coop at minute 1300 in rain stays
  // indoor, and the farm at the same hour in rain stays rain. Snow does not count as rain, so
  // there the hour decides.
  EXPECT_EQ(AudioManager::ambience_key_for("mine_t2", 600, "rain"), "mine");
  EXPECT_EQ(AudioManager::ambience_key_for("coop", 1300, "rain"), "indoor");
  EXPECT_EQ(AudioManager::ambience_key_for("farm", 600, "rain"), "rain");
  EXPECT_EQ(AudioManager::ambience_key_for("farm", 1300, "rain"), "rain");
  EXPECT_EQ(AudioManager::ambience_key_for("farm", 1300, "snow"), "night");
  EXPECT_EQ(AudioManager::ambience_key_for("town", 600, "snow"), "outdoor");
}

TEST(AudioManagerTest, LevelsAreDecibelsFlooredAtSilence) {
  EXPECT_EQ(AudioManager::level_db(0.0), -80.0);
  EXPECT_EQ(AudioManager::level_db(-1.0), -80.0);
  // NaN fails every ordinary comparison, so a plain "below zero" test would let it through to the
  // backend.
  EXPECT_EQ(AudioManager::level_db(std::nan("")), -80.0);
  EXPECT_EQ(AudioManager::level_db(1.0), 0.0);
  // The level is 20 · log10(gain): 0.35 gives -9.119 dB. The next line is music volume 0.5 times
  // the ambience share 0.55, so 0.275 and -11.213 dB.
  EXPECT_NEAR(AudioManager::level_db(0.35), -9.119, 0.0005);
  EXPECT_NEAR(AudioManager::level_db(0.5 * 0.55), -11.213, 0.0005);
}

TEST(AudioManagerTest, CrossfadeStepsFrameByFrameAndTakesOnlyTheLastPendingTrack) {
  AudioRig rig;
  AudioManager& a = *rig.audio;
  a.update_for_world("farm");
  EXPECT_EQ(a.music_key(), "farm");
  EXPECT_EQ(a.ambience_key(), "outdoor");
  EXPECT_TRUE(a.crossfading());
  AudioPlayer* farm = a.current_music();
  EXPECT_EQ(farm->name(), "Music");
  EXPECT_EQ(farm->stream_path(), "assets/audio/music_farm.mp3");
  // The new track starts silent and is raised by the frames. The ambience has no fade and is at
  // its full level at once.
  EXPECT_EQ(farm->volume_db(), -80.0);
  EXPECT_EQ(a.ambient()->stream_path(), "assets/audio/ambient.mp3");
  EXPECT_NEAR(a.ambient()->volume_db(), -11.213, 0.0005);
  rig.frames(1);  // a quarter of 400 ms
  EXPECT_NEAR(a.mix(), 0.25, 1e-9);
  // The fade is linear in gain, not in decibels: volume 0.5 times mix 0.25 is converted as 0.125.
  EXPECT_NEAR(farm->volume_db(), AudioManager::level_db(0.5 * 0.25), 1e-9);
  rig.frames(3);
  EXPECT_FALSE(a.crossfading());
  EXPECT_NEAR(farm->volume_db(), -6.021, 0.0005);

  a.update_for_world("town");
  AudioPlayer* town = a.current_music();
  // Two players take turns: the new track starts on the idle one while the old one fades out.
  EXPECT_EQ(town->name(), "MusicSecondary");
  rig.frames(1);
  // The outgoing track gets the rest of the mix, 1 - 0.25 = 0.75.
  EXPECT_NEAR(farm->volume_db(), AudioManager::level_db(0.5 * 0.75), 1e-9);
  // Past minute 1200 the town asks for its night track. The fade is still running, so that request
  // waits, and the forest request then replaces it.
  rig.game->data["run"]["time_min"] = 1250;
  a.update_for_world("town");  // night
  a.update_for_world("forest");
  EXPECT_EQ(a.pending_music_path(), "assets/audio/music_forest.mp3");
  // With the one frame above, these complete the four of the town fade. The pending track then
  // starts in the same step, on the farm player that has just become free.
  rig.frames(3);
  EXPECT_TRUE(a.crossfading());  // the one more fade, straight to the last request
  EXPECT_EQ(a.current_music(), farm);
  EXPECT_EQ(farm->stream_path(), "assets/audio/music_forest.mp3");
  EXPECT_EQ(a.pending_music_path(), "");
  rig.frames(4);
  EXPECT_FALSE(a.crossfading());
  // When a fade ends, the outgoing player gives up its stream instead of playing on in silence.
  EXPECT_FALSE(town->has_stream());
}

TEST(AudioManagerTest, EffectsStealVoiceZeroObeyTheListAndClampPitchAndGain) {
  AudioRig rig;
  AudioManager& a = *rig.audio;
  a.play_sfx("bark");  // not on the list
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(a.effect(i)->has_stream());
  a.play_sfx("coin", 2.0);
  // A gain of 2.0 is held at 1, leaving just the effects volume of 0.8.
  EXPECT_NEAR(a.effect(0)->volume_db(), AudioManager::level_db(0.8), 1e-9);  // gain held at 1
  a.play_sfx("till", 1.0, 0.4);
  // The requested pitch of 0.4 is raised to the lower limit of 0.5.
  EXPECT_EQ(a.effect(1)->pitch(), 0.5);
  for (int i = 0; i < 50; ++i) {
    // Frees voice 2 so that the next step lands on it again, while coin and till keep voices 0 and
    // 1 busy.
    rig.host.fake_audio.finish(a.effect(2)->voice());
    // A spread of 0.2 around 1.9 reaches from 1.52 to 2.28, and the top is cut at 2.0. The pitch
    // varies from call to call, so the range is sampled 50 times.
    a.play_sfx("step", 1.0, 1.9, 0.2);
    EXPECT_LE(a.effect(2)->pitch(), 2.0);
    EXPECT_GE(a.effect(2)->pitch(), 1.9 * 0.8 - 1e-9);
  }
  // The last step was never finished, so voice 3 is the only free one.
  a.play_sfx("crack");
  EXPECT_EQ(a.effect(3)->stream_path(), "assets/audio/crack.mp3");
  a.play_sfx("scoop", 0.0);  // all four busy: voice 0 is cut off
  EXPECT_EQ(a.effect(0)->stream_path(), "assets/audio/scoop.mp3");
  EXPECT_EQ(a.effect(0)->volume_db(), -80.0);
  // The same backend voice was started twice, for coin and then for scoop; stealing does not open
  // a new voice.
  EXPECT_EQ(rig.host.fake_audio.voice(a.effect(0)->voice())->plays, 2);

  rig.host.headless = true;
  a.play_sfx("woof");
  EXPECT_NE(a.effect(1)->stream_path(), "assets/audio/woof.mp3");
}

TEST(AudioManagerTest, MissingFilesAreLookedUpOncePerKeyAndNothingStartsWithoutADevice) {
  AudioRig rig;
  // Replacing the store empties both the files and the counts.
  rig.host.counting = CountingAssets();  // no sound files at all
  AudioManager& a = *rig.audio;
  // The key is remembered even though its file is missing. Otherwise each of these five updates
  // would ask the store again.
  for (int i = 0; i < 5; ++i) a.update_for_world("farm");
  EXPECT_EQ(a.music_key(), "farm");
  EXPECT_EQ(rig.host.counting.lookups["assets/audio/music_farm.mp3"], 1);
  EXPECT_EQ(rig.host.counting.lookups["assets/audio/ambient.mp3"], 1);
  EXPECT_FALSE(a.crossfading());
  // The mine's loop falls back to the older file name.
  rig.host.counting.add_file("assets/audio/ambient_mine.mp3");
  a.update_for_world("mine");
  EXPECT_EQ(a.ambient()->stream_path(), "assets/audio/ambient_mine.mp3");

  AudioRig silent;
  // The voices already exist by now, two for music, one for ambience and four for effects, which
  // makes the 7 below. Only opening a stream needs the device.
  silent.host.fake_audio.device = false;
  silent.audio->update_for_world("town");
  EXPECT_EQ(silent.audio->music_key(), "town");  // bookkeeping runs
  EXPECT_FALSE(silent.audio->current_music()->has_stream());
  EXPECT_EQ(silent.host.fake_audio.voice_count(), 7u);
  // rfind with position 0 tests whether the line starts with "open", so this finds any attempt to
  // open a stream.
  for (const auto& line : silent.host.fake_audio.log) EXPECT_EQ(line.rfind("open", 0), std::string::npos) << line;
}

TEST(AudioManagerTest, SettingsOfTheWrongKindReadAsDefaultsAndVolumesClamp) {
  AudioRig rig;
  // Text in place of a number falls back to the default of 0.8, while a number out of range is
  // clamped: 7 becomes 1.0.
  rig.game->data["settings"] = {{"music_volume", "loud"}, {"sfx_volume", 7}};
  EXPECT_EQ(rig.audio->music_gain(), 0.8);
  EXPECT_EQ(rig.audio->sfx_volume(), 1.0);
  rig.game->data["settings"] = {{"music_volume", 0}};
  rig.audio->update_for_world("farm");
  rig.frames(5);
  // Volume 0 mutes the track but does not stop it.
  EXPECT_EQ(rig.audio->current_music()->volume_db(), -80.0);
  EXPECT_TRUE(rig.audio->current_music()->playing());
  rig.game->data["settings"] = Json::array();
  EXPECT_EQ(rig.audio->music_gain(), 0.8);
}

TEST(AudioManagerTest, FocusTableCells) {
  struct Case {
    const char* from_path;  // events that lead to the start state
    const char* event;
    const char* to;
  };
  // The events that bring a fresh manager into each start state. It begins in "gain", which
  // therefore needs none.
  const std::map<std::string, std::vector<std::string>> reach = {
      {"gain", {}}, {"loss_transient", {"loss_transient"}}, {"loss", {"loss"}}, {"duck", {"duck"}}};
  // Every start state meets every event. In most cells the event's name is the new state; the
  // exception is a duck after a full loss, which stays "loss" because only a gain brings the music
  // back. An unknown event changes nothing.
  const Case cases[] = {
      {"gain", "loss_transient", "loss_transient"}, {"loss_transient", "loss_transient", "loss_transient"},
      {"loss", "loss_transient", "loss_transient"}, {"duck", "loss_transient", "loss_transient"},
      {"gain", "loss", "loss"},                     {"loss_transient", "loss", "loss"},
      {"loss", "loss", "loss"},                     {"duck", "loss", "loss"},
      {"gain", "duck", "duck"},                     {"loss_transient", "duck", "duck"},
      {"loss", "duck", "loss"},                     {"duck", "duck", "duck"},
      {"gain", "gain", "gain"},                     {"loss_transient", "gain", "gain"},
      {"loss", "gain", "gain"},                     {"duck", "gain", "gain"},
      {"gain", "static", "gain"},
  };
  for (const Case& c : cases) {
    AudioRig rig;
    AudioManager& a = *rig.audio;
    a.update_for_world("farm");
    // Five frames finish the first fade, so a crossfade seen later was started by a focus event.
    rig.frames(5);
    for (const auto& e : reach.at(c.from_path)) a.handle_audio_focus(e);
    a.handle_audio_focus(c.event);
    EXPECT_EQ(a.focus_state(), c.to) << c.from_path << " + " << c.event;
    const bool music_on = a.current_music()->has_stream();
    const bool paused = music_on && a.current_music()->paused();
    const std::string to = c.to;
    if (to == "loss") {
      EXPECT_FALSE(music_on) << c.from_path << " + " << c.event;
      EXPECT_EQ(a.music_key(), "");
    } else if (to == "loss_transient") {
      // After a full loss there is no stream left to pause, so that start state is the exception.
      EXPECT_EQ(paused, std::string(c.from_path) != "loss") << c.from_path << " + " << c.event;
    } else {
      EXPECT_TRUE(music_on && !paused) << c.from_path << " + " << c.event;
      // Ducking multiplies the gain by 0.35, so 0.5 becomes 0.175. The ambience takes its 0.55
      // share of the ducked value.
      const double m = to == "duck" ? 0.5 * 0.35 : 0.5;
      // A gain after a full loss fades the music in from silence, so its level is not settled yet.
      // The ambience has no fade and can be checked in every case.
      if (!a.crossfading()) {
        EXPECT_NEAR(a.current_music()->volume_db(), AudioManager::level_db(m), 1e-9) << c.from_path << " + " << c.event;
      }
      EXPECT_NEAR(a.ambient()->volume_db(), AudioManager::level_db(m * 0.55), 1e-9) << c.from_path << " + " << c.event;
    }
  }
}

TEST(AudioManagerTest, TransientLossPausesAndGainResumesTheSameTracks) {
  AudioRig rig;
  AudioManager& a = *rig.audio;
  a.update_for_world("farm");
  rig.frames(5);
  AudioPlayer* music = a.current_music();
  a.handle_audio_focus("loss_transient");
  EXPECT_TRUE(music->paused());
  EXPECT_TRUE(a.ambient()->paused());
  // Effects asked for during a transient loss are dropped, not kept for later.
  a.play_sfx("coin");
  EXPECT_FALSE(a.effect(0)->has_stream());
  a.handle_audio_focus("gain");
  EXPECT_FALSE(music->paused());
  EXPECT_EQ(music->stream_path(), "assets/audio/music_farm.mp3");

  a.handle_audio_focus("loss");
  // A world update during a full loss must not start music again; the key stays empty until focus
  // returns.
  a.update_for_world("farm");
  EXPECT_EQ(a.music_key(), "");
  rig.frames(1);
  a.handle_audio_focus("gain");  // restart: the map's music fades in again
  EXPECT_EQ(a.music_key(), "farm");
  EXPECT_TRUE(a.crossfading());
  EXPECT_TRUE(a.ambient()->playing());

  // A duck while paused resumes at the ducked level.
  rig.frames(5);
  a.handle_audio_focus("loss_transient");
  a.handle_audio_focus("duck");
  EXPECT_FALSE(a.current_music()->paused());
  EXPECT_NEAR(a.current_music()->volume_db(), AudioManager::level_db(0.5 * 0.35), 1e-9);
  a.play_sfx("coin");
  // Adding decibels multiplies gains: 0.8 times 0.35 is 0.28, about -11.06 dB.
  EXPECT_NEAR(a.effect(0)->volume_db(), AudioManager::level_db(0.8) + AudioManager::level_db(0.35), 1e-9);
}

TEST(AudioManagerTest, LeavingTheTreeStopsEverything) {
  AudioRig rig;
  // Leaves a fade running and, with the next line, an effect playing, so that leaving the tree has
  // something to stop.
  rig.audio->update_for_world("farm");
  rig.audio->play_sfx("coin");
  // remove_child hands back ownership, which keeps the manager alive for the checks after it has
  // left the tree.
  auto node = rig.tree.root().remove_child(rig.audio);
  auto* a = static_cast<AudioManager*>(node.get());
  EXPECT_FALSE(a->crossfading());
  EXPECT_FALSE(a->current_music()->has_stream());
  EXPECT_FALSE(a->effect(0)->has_stream());
}

}  // namespace
}  // namespace loamridge
