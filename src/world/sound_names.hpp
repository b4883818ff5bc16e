// Every sound file the game can ask for: music tracks, ambience loops and effects, by key.
// The audio manager, the sound tests and the generator's name check all read these tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace loamridge::SoundNames {

// Folder of every sound, under the data root.
inline constexpr std::string_view AUDIO_DIR = "assets/audio/";

struct SoundFile {
  std::string_view key;
  std::string_view file;  // name inside AUDIO_DIR
};

inline constexpr SoundFile MUSIC_TRACKS[] = {
    {"day", "music_day.mp3"},         {"night", "music_night.mp3"},   {"mine", "music_mine.mp3"},
    {"farm", "music_farm.mp3"},       {"town", "music_town.mp3"},     {"shelter", "music_shelter.mp3"},
    {"forest", "music_forest.mp3"},   {"festival", "music_festival.mp3"}, {"cold", "music_cold.mp3"},
};

inline constexpr SoundFile AMBIENCE_LOOPS[] = {
    {"outdoor", "ambient.mp3"},    {"night", "ambient_night.mp3"}, {"rain", "rain.mp3"},
    {"indoor", "ambient_room.mp3"}, {"mine", "ambient_mine_low.mp3"},
};

// Asked for only when the mine's own loop is missing; not shipped.
inline constexpr std::string_view MINE_AMBIENCE_FALLBACK = "ambient_mine.mp3";

// The effect allow-list; an effect's file is "<id>.mp3".
inline constexpr std::string_view SFX[] = {
    "till",    "plant",   "water", "splash", "door",  "coin", "error", "machineReady", "levelup",
    "faint",   "collapse", "woof", "blip",   "sting", "crack", "scoop", "step",
};

// Data paths ("assets/audio/music_day.mp3"); empty for a key or id off the tables.
std::string music_path(std::string_view key);
std::string ambience_path(std::string_view key);
std::string sfx_path(std::string_view id);
std::string mine_ambience_fallback_path();
bool is_sfx(std::string_view id);

enum class SoundClass { music, ambience, effect };

struct ShippedSound {
  std::string path;  // data path
  SoundClass kind;
  std::string_view key;  // music or ambience key, or the effect id
};

// Every file the game ships, in table order (the fallback is not among them).
std::vector<ShippedSound> shipped_sounds();

}  // namespace loamridge::SoundNames
