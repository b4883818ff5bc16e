/*
 * Turns sound keys and effect ids into data paths by walking the constexpr tables from first row
 * to last, and lists the shipped files from those same tables, so a new row reaches both without a
 * change here.
 */
#include "world/sound_names.hpp"

namespace loamridge::SoundNames {

namespace {

std::string in_audio_dir(std::string_view file) {
  std::string path(AUDIO_DIR);
  path += file;
  return path;
}

template <std::size_t N>
std::string lookup(const SoundFile (&table)[N], std::string_view key) {
  for (const SoundFile& row : table)
    if (row.key == key) return in_audio_dir(row.file);
  return {};
}

}  // namespace

std::string music_path(std::string_view key) { return lookup(MUSIC_TRACKS, key); }

std::string ambience_path(std::string_view key) { return lookup(AMBIENCE_LOOPS, key); }

std::string mine_ambience_fallback_path() { return in_audio_dir(MINE_AMBIENCE_FALLBACK); }

bool is_sfx(std::string_view id) {
  for (std::string_view s : SFX)
    if (s == id) return true;
  return false;
}

std::string sfx_path(std::string_view id) {
  // The allow-list check comes first, so an arbitrary id never becomes a path: "coin" gives
  // "assets/audio/coin.mp3", "coins" gives an empty string.
  if (!is_sfx(id)) return {};
  std::string file(id);
  file += ".mp3";
  return in_audio_dir(file);
}

std::vector<ShippedSound> shipped_sounds() {
  std::vector<ShippedSound> out;
  for (const SoundFile& row : MUSIC_TRACKS) out.push_back({in_audio_dir(row.file), SoundClass::music, row.key});
  for (const SoundFile& row : AMBIENCE_LOOPS) out.push_back({in_audio_dir(row.file), SoundClass::ambience, row.key});
  for (std::string_view id : SFX) out.push_back({sfx_path(id), SoundClass::effect, id});
  return out;
}

}  // namespace loamridge::SoundNames
