// The shipped sounds, read through the game's own decoder: every file the name table lists
// opens at the game's rate with a length fit for its class, loops join without a jump,
// effects begin and end in silence under the ceiling, and the files match their generator.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>
#include <numbers>
#include <set>
#include <string>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "platform/json.hpp"
#include "platform/sdl/openal_audio.hpp"
#include "support/temp_dir.hpp"
#include "world/sound_names.hpp"

namespace loamridge {
namespace {

using SoundNames::SoundClass;

struct Decoded {
  SoundNames::ShippedSound sound;
  DecodedSound pcm;
};

std::string data_path(const std::string& path) { return std::string(LOAMRIDGE_SOURCE_DIR) + "/" + path; }

bool loops(SoundClass kind) { return kind != SoundClass::effect; }

// Decoded once for every test: loops twice over, as a looping voice plays them.
const std::vector<Decoded>& decoded() {
  static const std::vector<Decoded> all = [] {
    std::vector<Decoded> out;
    for (const auto& s : SoundNames::shipped_sounds()) {
      auto pcm = decode_sound_file(data_path(s.path), loops(s.kind) ? 2 : 1);
      if (pcm) out.push_back({s, std::move(*pcm)});
    }
    return out;
  }();
  return all;
}

double seconds(const DecodedSound& pcm) { return static_cast<double>(pcm.pass_frames) / pcm.rate; }

double peak_db(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  int peak = 0;
  for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  return 20.0 * std::log10(std::max(peak, 1) / 32768.0);
}

TEST(ShippedSounds, EveryListedFileDecodesMonoAtTheGameRateWithALengthFitForItsClass) {
  std::map<std::string, const Decoded*> by_path;
  for (const auto& d : decoded()) by_path[d.sound.path] = &d;
  for (const auto& s : SoundNames::shipped_sounds()) {
    const auto it = by_path.find(s.path);
    if (it == by_path.end()) {
      ADD_FAILURE() << s.path << ": missing or unreadable (" << s.key << ")";
      continue;
    }
    const DecodedSound& pcm = it->second->pcm;
    EXPECT_EQ(pcm.rate, 44100) << s.path;
    EXPECT_EQ(pcm.channels, 1) << s.path;
    const double len = seconds(pcm);
    double low = 0.05, high = 1.5;
    if (s.kind == SoundClass::music) low = 24.0, high = 48.0;
    if (s.kind == SoundClass::ambience) low = 8.0, high = 16.0;
    if (s.key == "levelup" || s.key == "faint" || s.key == "collapse") high = 2.5;
    EXPECT_GE(len, low) << s.path;
    EXPECT_LE(len, high) << s.path;
  }
}

// The jump where a loop goes back to its start, against the largest step inside it.
struct Seam {
  int seam = 0;
  int largest = 0;
};

Seam seam_of(const DecodedSound& pcm) {
  const auto& s = pcm.samples;
  const std::size_t n = pcm.pass_frames;
  Seam out;
  for (std::size_t i = 1; i < n; ++i) out.largest = std::max(out.largest, std::abs(s[i] - s[i - 1]));
  out.seam = std::abs(s[n] - s[n - 1]);
  return out;
}

void put16(std::ofstream& out, std::uint16_t v) { out.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8)); }
void put32(std::ofstream& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xffff));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A mono 16-bit WAV of a 441 Hz tone, `cycles` periods long.
void write_tone(const std::filesystem::path& file, double cycles) {
  const int rate = 44100;
  const auto samples = static_cast<std::uint32_t>(cycles * 100);
  std::ofstream out(file, std::ios::binary);
  out.write("RIFF", 4);
  put32(out, 36 + samples * 2);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);
  put16(out, 1);
  put32(out, rate);
  put32(out, rate * 2);
  put16(out, 2);
  put16(out, 16);
  out.write("data", 4);
  put32(out, samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i)
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * i / 100.0))));
}

TEST(ShippedSounds, SeamCheckTellsAWholePeriodFromACutOne) {
  testing::TempDir dir;
  write_tone(dir.path() / "whole.wav", 40);
  write_tone(dir.path() / "cut.wav", 40.25);  // ends a quarter period on, at the crest
  const auto whole = decode_sound_file((dir.path() / "whole.wav").string(), 2);
  const auto cut = decode_sound_file((dir.path() / "cut.wav").string(), 2);
  ASSERT_TRUE(whole && cut);
  EXPECT_LE(seam_of(*whole).seam, seam_of(*whole).largest);
  EXPECT_GT(seam_of(*cut).seam, seam_of(*cut).largest);
}

TEST(ShippedSounds, LoopsRepeatAndJumpNoMoreAtTheSeamThanWithin) {
  for (const auto& d : decoded()) {
    if (!loops(d.sound.kind)) continue;
    const auto& s = d.pcm.samples;
    const std::size_t n = d.pcm.pass_frames;
    ASSERT_EQ(s.size(), 2 * n) << d.sound.path;
    // mpg123 may round a sample differently after the rewind; anything more is a broken rewind
    int drift = 0;
    for (std::size_t i = 0; i < n; ++i) drift = std::max(drift, std::abs(s[i] - s[n + i]));
    EXPECT_LE(drift, 2) << d.sound.path << ": the second time round differs from the first";
    const Seam seam = seam_of(d.pcm);
    EXPECT_LE(seam.seam, seam.largest) << d.sound.path;
  }
}

TEST(ShippedSounds, LoopsShareOneLoudness) {
  std::vector<std::pair<double, std::string>> levels;
  for (const auto& d : decoded()) {
    if (!loops(d.sound.kind)) continue;
    double sum = 0;
    for (std::size_t i = 0; i < d.pcm.pass_frames; ++i) sum += static_cast<double>(d.pcm.samples[i]) * d.pcm.samples[i];
    levels.emplace_back(10.0 * std::log10(sum / d.pcm.pass_frames / (32768.0 * 32768.0)), d.sound.path);
  }
  ASSERT_EQ(levels.size(), 14u);
  std::sort(levels.begin(), levels.end());
  const double median = levels[levels.size() / 2].first;
  for (const auto& [level, path] : levels) EXPECT_NEAR(level, median, 1.0) << path;
}

TEST(ShippedSounds, EffectsStartAndEndInSilenceAndPeakUnderTheCeiling) {
  for (const auto& d : decoded()) {
    if (loops(d.sound.kind)) continue;
    const auto& s = d.pcm.samples;
    const std::size_t edge = static_cast<std::size_t>(d.pcm.rate / 2000);  // half a millisecond
    ASSERT_GT(s.size(), 4 * edge) << d.sound.path;
    EXPECT_LT(peak_db(s, 0, edge), -30.0) << d.sound.path << ": starts with a click";
    EXPECT_LT(peak_db(s, s.size() - edge, s.size()), -30.0) << d.sound.path << ": ends with a click";
    const double peak = peak_db(s, 0, s.size());
    EXPECT_LT(peak, -1.0) << d.sound.path;
    EXPECT_GT(peak, -6.0) << d.sound.path << ": far quieter than the other effects";
  }
}

// The generator makes exactly the table's files, and the decoder gives back every sample it
// rendered: the encoder's delay and padding are trimmed by the gapless header.
TEST(ShippedSounds, ManifestNamesTheTablesFilesAndTheDecoderTrimsThemToTheirRenderedLength) {
  std::ifstream in(data_path("assets/audio/manifest.json"));
  ASSERT_TRUE(in) << "assets/audio/manifest.json missing";
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto manifest = json::parse(text);
  ASSERT_TRUE(manifest);
  const Json& files = json::get_obj(*manifest, "files");
  std::set<std::string> listed;
  for (const auto& [name, row] : files.items()) listed.insert("assets/audio/" + name);
  std::set<std::string> table;
  for (const auto& s : SoundNames::shipped_sounds()) table.insert(s.path);
  EXPECT_EQ(listed, table);
  for (const auto& d : decoded()) {
    const std::string name = d.sound.path.substr(std::string("assets/audio/").size());
    EXPECT_EQ(static_cast<std::int64_t>(d.pcm.pass_frames), json::get_int(json::get_obj(files, name), "frames", -1))
        << d.sound.path;
  }
}

// The committed files are what tools/art/sound.py makes: its recipes give the samples the
// manifest records, and encoding them again gives the committed bytes.
TEST(ShippedSounds, MatchTheirGenerator) {
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 not available";
  const std::string command = std::string("python3 '") + LOAMRIDGE_SOURCE_DIR + "/tools/art/sound.py' --check --full";
  const int status = std::system(command.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "numpy or lame not available";
  EXPECT_EQ(status, 0) << "run python3 tools/art/sound.py and commit assets/audio";
}

}  // namespace
}  // namespace loamridge
