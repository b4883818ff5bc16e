// The one player of sound: the map's music with a short crossfade, its ambience loop, and
// effects on four voices, at the levels of the player's settings, following the audio focus.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.hpp"
#include "platform/json.hpp"
#include "platform/node.hpp"

namespace loamridge {

class GameState;

// What feedback needs of the audio manager.
class SfxPlayer {
 public:
  virtual ~SfxPlayer() = default;
  virtual void play_sfx(std::string_view id, double gain = 1.0, double pitch = 1.0, double jitter = 0.0) = 0;
};

class AudioManager : public Node, public SfxPlayer {
 public:
  static constexpr std::string_view NAME = "Audio";
  static constexpr std::string_view FOCUS_GAIN = "gain";
  static constexpr std::string_view FOCUS_LOSS_TRANSIENT = "loss_transient";
  static constexpr std::string_view FOCUS_LOSS = "loss";
  static constexpr std::string_view FOCUS_DUCK = "duck";
  static constexpr double SILENCE_DB = -80.0;
  static constexpr int MUSIC_CONTEXT_NIGHT = 1200;  // game minutes: 20:00

  AudioManager();
  ~AudioManager() override;

  // The game state's settings and map choose what plays; null forgets it.
  void configure(GameState* game);
  void update_for_world(std::string_view map_id);
  void play_sfx(std::string_view id, double gain = 1.0, double pitch = 1.0, double jitter = 0.0) override;
  void handle_audio_focus(std::string_view event);

  static std::string music_key_for(std::string_view map_id, std::int64_t time_min, std::string_view season = "spring",
                                   std::string_view authored = "");
  static std::string authored_music_for(const Json& map_record);
  // "mine", "indoor", "rain", "night" or "outdoor".
  static std::string ambience_key_for(std::string_view map_id, std::int64_t time_min, std::string_view weather);
  std::string mine_ambience_path();

  // Linear level to decibels, floored at silence, so nothing gets −∞ or NaN.
  static double level_db(double linear);

  // ---- queries ----
  const std::string& music_key() const { return _music_key; }
  const std::string& ambience_key() const { return _ambience_key; }
  const std::string& focus_state() const { return _focus; }
  bool crossfading() const { return _fading; }
  double mix() const { return _mix; }
  const std::string& pending_music_path() const { return _pending; }
  AudioPlayer* current_music() const { return _music[_current]; }
  AudioPlayer* other_music() const { return _music[1 - _current]; }
  AudioPlayer* ambient() const { return _ambient; }
  AudioPlayer* effect(int index) const { return _effects[static_cast<std::size_t>(index)]; }
  bool audio_available() const;
  // The music gain M: the volume, ducked while the focus says so.
  double music_gain() const;
  double sfx_volume() const;

 protected:
  void process(double dt) override;
  void exit_tree() override;

 private:
  bool file_exists(const std::string& path) const;
  void crossfade_to(const std::string& path);
  void step_crossfade();
  void finish_crossfade();
  void start_ambience(const std::string& path);
  void apply_levels();
  void pause_all();
  void resume_all();
  void release_all();
  void teardown();
  std::vector<AudioPlayer*> players() const;

  GameState* _game = nullptr;
  std::array<AudioPlayer*, 2> _music{};
  int _current = 1;  // the first track comes in on "Music"
  AudioPlayer* _ambient = nullptr;
  std::array<AudioPlayer*, 4> _effects{};
  std::array<double, 4> _nominal_db{};
  std::array<bool, 4> _has_nominal{};
  std::string _music_key;
  std::string _ambience_key;
  bool _fading = false;
  double _mix = 1.0;
  std::string _pending;
  std::string _focus = std::string(FOCUS_GAIN);
  std::vector<AudioPlayer*> _paused;
};

}  // namespace loamridge
