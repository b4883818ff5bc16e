/*
 * Map, clock, season and weather become two keys, one for music and one for ambience, and a loop
 * is started when its key changes. update_for_world picks the keys, crossfade_to begins a fade
 * between the two music players, and process carries it on until finish_crossfade frees the old
 * one. The focus state gates this: under full loss nothing starts, under transient loss new loops
 * start paused, and under duck the levels are scaled. Levels are linear gains turned to decibels
 * last, and apply_levels sets them again when the game or the focus changes.
 */
#include "ui/audio_manager.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/host.hpp"
#include "platform/system.hpp"
#include "record/game_state.hpp"
#include "ui/feel.hpp"
#include "world/sound_names.hpp"

namespace loamridge {

namespace {

struct MapContext {
  std::string_view map;
  std::string_view context;
};
// A map missing here takes the "default" context, unless it is a mine map or its record names a
// context of its own.
constexpr MapContext MAP_CONTEXTS[] = {
    {"farm", "farm"},         {"town", "town"},          {"store", "shop"},      {"smithy", "shop"},
    {"carpenter", "shop"},    {"house1", "shop"},        {"house2", "shop"},     {"house3", "shop"},
    {"anvil_home", "shop"},   {"shelter", "shelter"},    {"nana_home", "shelter"}, {"farmhouse", "home"},
    {"coop", "home"},         {"greenhouse", "home"},    {"forest", "forest"},   {"salty_home", "forest"},
    {"plaza", "festival"},
};

struct ContextTracks {
  std::string_view context;
  std::string_view day;
  std::string_view night;
};
// The first row must stay "default": music_key_for falls back to it by position when no row has
// the wanted context.
constexpr ContextTracks CONTEXT_TRACKS[] = {
    {"default", "day", "day"},       {"farm", "farm", "farm"},          {"town", "town", "night"},
    {"shop", "town", "night"},       {"shelter", "shelter", "shelter"}, {"home", "day", "farm"},
    {"forest", "forest", "forest"},  {"festival", "festival", "festival"}, {"mine", "mine", "mine"},
};

constexpr std::string_view COLD_SEASONS[] = {"fall", "winter"};
constexpr std::string_view COLD_CONTEXTS[] = {"default", "farm"};
constexpr std::string_view INDOOR_MAPS[] = {"farmhouse", "store",  "smithy",    "carpenter",  "shelter",
                                            "coop",      "greenhouse", "house1", "house2", "house3",
                                            "nana_home", "anvil_home", "salty_home"};

template <typename Range>
bool contains(const Range& range, std::string_view value) {
  return std::find(std::begin(range), std::end(range), value) != std::end(range);
}

bool is_mine_map(std::string_view map_id) { return map_id == "mine" || map_id.rfind("mine_t", 0) == 0; }

// A volume from the settings: a number held to 0..1, else the default.
double volume(const Json& settings, std::string_view key, double fallback) {
  const auto v = json::as_number(json::at(settings, key));
  // The finite test comes before the clamp because std::clamp hands NaN straight back. A stored
  // 1.7 becomes 1.0.
  if (!v || !std::isfinite(*v)) return fallback;
  return std::clamp(*v, 0.0, 1.0);
}

}  // namespace

AudioManager::AudioManager() : Node(std::string(NAME)) {
  set_process_mode(ProcessMode::always);  // a fade begun while paused still ends
  _music[0] = make_child<AudioPlayer>("Music");
  _music[1] = make_child<AudioPlayer>("MusicSecondary");
  _ambient = make_child<AudioPlayer>("Ambient");
  for (int i = 0; i < 4; ++i) _effects[static_cast<std::size_t>(i)] = make_child<AudioPlayer>("Effect" + std::to_string(i));
}

AudioManager::~AudioManager() = default;

double AudioManager::level_db(double linear) {
  // The negated comparison sends NaN to silence as well, since comparing NaN is false. A level of
  // 0.5 gives about −6 dB, and 0.0001 gives −80, the floor itself.
  if (!(linear > 0.0) || !std::isfinite(linear)) return SILENCE_DB;
  return std::max(SILENCE_DB, 20.0 * std::log10(linear));
}

bool AudioManager::audio_available() const {
  if (!tree()) return false;
  Host& host = tree()->host();
  return !host.is_headless() && host.audio().available();
}

bool AudioManager::file_exists(const std::string& path) const {
  return !path.empty() && tree() && tree()->host().assets().exists(path);
}

// Ducking is already multiplied in here, so callers must not apply it again.
double AudioManager::music_gain() const {
  const double m = _game ? volume(json::at(_game->data, "settings"), "music_volume", 0.8) : 1.0;
  return _focus == FOCUS_DUCK ? m * Feel::AUDIO_DUCK_GAIN : m;
}

double AudioManager::sfx_volume() const {
  return _game ? volume(json::at(_game->data, "settings"), "sfx_volume", 0.85) : 1.0;
}

std::vector<AudioPlayer*> AudioManager::players() const {
  return {_music[0], _music[1], _ambient, _effects[0], _effects[1], _effects[2], _effects[3]};
}

void AudioManager::configure(GameState* game) {
  // Held as a bare pointer and not owned, so the game must outlive its use here or be cleared with
  // a null call.
  _game = game;
  if (_game) apply_levels();
}

// A mine map beats the authored context, which beats the table. "store" belongs to "shop", so in
// any season it plays "town" at 1199 and "night" from 1200 on.
std::string AudioManager::music_key_for(std::string_view map_id, std::int64_t time_min, std::string_view season,
                                        std::string_view authored) {
  std::string_view context = "default";
  if (is_mine_map(map_id)) {
    context = "mine";
  } else if (!authored.empty()) {
    context = authored;
  } else {
    for (const auto& row : MAP_CONTEXTS) {
      if (row.map == map_id) context = row.context;
    }
  }
  const ContextTracks* tracks = &CONTEXT_TRACKS[0];
  for (const auto& row : CONTEXT_TRACKS) {
    if (row.context == context) tracks = &row;
  }
  // Tests the row found, not the context asked for, so an unknown authored context counts as
  // "default" and also turns "cold" in fall and winter. Cold overrides the hour: "farm" in winter
  // is "cold" day and night.
  if (contains(COLD_SEASONS, season) && contains(COLD_CONTEXTS, tracks->context)) return "cold";
  return std::string(time_min < MUSIC_CONTEXT_NIGHT ? tracks->day : tracks->night);
}

std::string AudioManager::authored_music_for(const Json& map_record) {
  const Json& music = json::at(map_record, "music");
  return music.is_string() ? music.get<std::string>() : std::string();
}

// The order is the priority: an indoor map stays "indoor" in the rain, and rain outdoors at 1300
// gives "rain", not "night".
std::string AudioManager::ambience_key_for(std::string_view map_id, std::int64_t time_min, std::string_view weather) {
  if (is_mine_map(map_id)) return "mine";
  if (contains(INDOOR_MAPS, map_id)) return "indoor";
  if (weather == "rain") return "rain";
  if (time_min >= MUSIC_CONTEXT_NIGHT) return "night";
  return "outdoor";
}

std::string AudioManager::mine_ambience_path() {
  const std::string low = SoundNames::ambience_path("mine");
  return file_exists(low) ? low : SoundNames::mine_ambience_fallback_path();
}

void AudioManager::update_for_world(std::string_view map_id) {
  if (!_game || _focus == FOCUS_LOSS) return;
  const Json& data = _game->data;
  const std::int64_t minutes = json::whole_or(json::at(json::at(data, "run"), "time_min"), 0);
  const std::string season = json::get_str(data, "season", "spring");
  const std::string authored = authored_music_for(_game->content.map_by_id(map_id));
  const std::string music = music_key_for(map_id, minutes, season, authored);
  const std::string ambience = ambience_key_for(map_id, minutes, json::get_str(data, "weather"));
  const bool available = audio_available();
  // The key is recorded even when no audio is available or the file is absent, so repeated calls
  // for the same world do nothing. With an absent file the old track plays on.
  if (music != _music_key) {
    _music_key = music;
    if (available) crossfade_to(SoundNames::music_path(music));
  }
  if (ambience != _ambience_key) {
    _ambience_key = ambience;
    if (available) start_ambience(ambience == "mine" ? mine_ambience_path() : SoundNames::ambience_path(ambience));
  }
}

void AudioManager::crossfade_to(const std::string& path) {
  if (_focus == FOCUS_LOSS || !file_exists(path)) return;
  // Both players are taken during a fade, so the new path waits. A later request replaces it, and
  // the ones in between are skipped.
  if (_fading) {
    _pending = path;
    return;
  }
  AudioPlayer* incoming = other_music();
  incoming->stop();
  incoming->set_stream(tree()->host().assets().full_path(path), true);
  incoming->set_volume_db(SILENCE_DB);
  incoming->play();
  // The track is loaded but held, and listed so that resume_all starts it with the rest.
  if (_focus == FOCUS_LOSS_TRANSIENT) {
    incoming->set_paused(true);
    _paused.push_back(incoming);
  }
  // The swap must come after the call to other_music() above, or the track now playing would be
  // the one stopped and reloaded.
  _current = 1 - _current;
  _mix = 0.0;
  _fading = true;
}

void AudioManager::step_crossfade() {
  const double m = music_gain();
  // At mix 0.25 and gain 0.8 the incoming track gets 0.2 and the outgoing one 0.6. The first fade
  // has nothing to fade out, hence the stream test below.
  current_music()->set_volume_db(level_db(std::max(0.0001, m * _mix)));
  if (other_music()->has_stream()) other_music()->set_volume_db(level_db(std::max(0.0001, m * (1.0 - _mix))));
}

void AudioManager::finish_crossfade() {
  // Cleared before the pending path is started, because crossfade_to would otherwise see a running
  // fade and queue the path again.
  _fading = false;
  _mix = 1.0;
  other_music()->stop();
  other_music()->clear_stream();
  current_music()->set_volume_db(level_db(std::max(0.0001, music_gain())));
  if (!_pending.empty()) {
    const std::string next = std::exchange(_pending, {});
    crossfade_to(next);
  }
}

void AudioManager::process(double dt) {
  if (!_fading) return;
  // The cap lands the mix on exactly 1.0 however long the last frame was.
  _mix = std::min(1.0, _mix + dt * 1000.0 / Feel::MUSIC_XFADE_MS);
  step_crossfade();
  if (_mix >= 1.0) finish_crossfade();
}

void AudioManager::start_ambience(const std::string& path) {
  if (_focus == FOCUS_LOSS || !file_exists(path)) return;
  _ambient->set_stream(tree()->host().assets().full_path(path), true);
  apply_levels();
  _ambient->play();
  if (_focus == FOCUS_LOSS_TRANSIENT) {
    _ambient->set_paused(true);
    _paused.push_back(_ambient);
  }
}

void AudioManager::apply_levels() {
  if (!_game) return;  // nothing is set before the settings are known
  const double m = music_gain();
  if (_fading) {
    step_crossfade();
  } else {
    current_music()->set_volume_db(level_db(std::max(0.0001, m)));
  }
  // Ambience follows the music volume at 0.55 of it: a gain of 0.8 gives 0.44.
  _ambient->set_volume_db(level_db(std::max(0.0001, m * 0.55)));
  // Adding decibels multiplies gains, so the duck is laid over the stored nominal level and
  // repeated calls do not pile up.
  const double duck = _focus == FOCUS_DUCK ? level_db(Feel::AUDIO_DUCK_GAIN) : 0.0;
  for (std::size_t i = 0; i < _effects.size(); ++i) {
    if (_has_nominal[i]) _effects[i]->set_volume_db(_nominal_db[i] + duck);
  }
}

void AudioManager::play_sfx(std::string_view id, double gain, double pitch, double jitter) {
  if (!audio_available() || !SoundNames::is_sfx(id)) return;
  if (_focus == FOCUS_LOSS_TRANSIENT || _focus == FOCUS_LOSS) return;
  const std::string path = SoundNames::sfx_path(id);
  if (!file_exists(path)) return;
  std::size_t voice = 0;
  while (voice < _effects.size() && _effects[voice]->playing()) ++voice;
  // With all voices busy, the first is cut off for the new sound.
  if (voice == _effects.size()) voice = 0;
  AudioPlayer* player = _effects[voice];
  player->stop();
  player->set_stream(tree()->host().assets().full_path(path), false);
  _nominal_db[voice] = level_db(sfx_volume() * std::clamp(gain, 0.0, 1.0));
  _has_nominal[voice] = true;
  const double duck = _focus == FOCUS_DUCK ? level_db(Feel::AUDIO_DUCK_GAIN) : 0.0;
  player->set_volume_db(_nominal_db[voice] + duck);
  // A jitter of 0.1 gives a factor from 0.9 to 1.1. The clamp then holds extremes, so 1.9 × 1.1 =
  // 2.09 becomes 2.0.
  const double factor = random_range(1.0 - jitter, 1.0 + jitter);
  player->set_pitch(std::clamp(pitch * factor, 0.5, 2.0));
  player->play();
}

// Lists just the players it paused itself, so resume_all does not wake one that was already
// paused.
void AudioManager::pause_all() {
  _paused.clear();
  for (AudioPlayer* p : players()) {
    if (p->playing() && !p->paused()) {
      p->set_paused(true);
      _paused.push_back(p);
    }
  }
}

void AudioManager::resume_all() {
  for (AudioPlayer* p : _paused) p->set_paused(false);
  _paused.clear();
}

void AudioManager::release_all() {
  teardown();
  // Empty keys make the next update_for_world see a change and start both loops again.
  _music_key.clear();
  _ambience_key.clear();
  _mix = 1.0;
}

void AudioManager::handle_audio_focus(std::string_view event) {
  const std::string from = _focus;
  if (event == FOCUS_LOSS_TRANSIENT) {
    if (from == FOCUS_GAIN || from == FOCUS_DUCK) pause_all();
    if (from != FOCUS_LOSS_TRANSIENT) _focus = std::string(FOCUS_LOSS_TRANSIENT);
  } else if (event == FOCUS_LOSS) {
    if (from == FOCUS_LOSS) return;
    release_all();
    _focus = std::string(FOCUS_LOSS);
  } else if (event == FOCUS_DUCK) {
    // A duck during full loss is ignored, as the players hold no streams by then.
    if (from == FOCUS_LOSS || from == FOCUS_DUCK) return;
    if (from == FOCUS_LOSS_TRANSIENT) resume_all();
    _focus = std::string(FOCUS_DUCK);
    apply_levels();
  } else if (event == FOCUS_GAIN) {
    if (from == FOCUS_GAIN) return;
    if (from == FOCUS_LOSS_TRANSIENT) resume_all();
    // Must be set before update_for_world, which returns at once under full loss.
    _focus = std::string(FOCUS_GAIN);
    if (from == FOCUS_LOSS && _game) {
      update_for_world(json::get_str(json::at(_game->data, "pos"), "map", "farm"));
    }
    apply_levels();
  }
}

void AudioManager::teardown() {
  _fading = false;
  _pending.clear();
  for (AudioPlayer* p : players()) {
    p->stop();
    p->clear_stream();
  }
  _paused.clear();
}

void AudioManager::exit_tree() { teardown(); }

}  // namespace loamridge
