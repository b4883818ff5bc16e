// The audio backend against OpenAL's null output (ALSOFT_DRIVERS=null): streams open,
// play, loop, change level and pitch, pause and close. The sounds are made here.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <thread>

#include <AL/alc.h>
#include <gtest/gtest.h>

#include "platform/sdl/openal_audio.hpp"
#include "support/temp_dir.hpp"

namespace loamridge {
namespace {

void put16(std::ofstream& out, std::uint16_t v) { out.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8)); }
void put32(std::ofstream& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xffff));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A mono 16-bit tone.
void write_tone(const std::filesystem::path& file, double seconds, int rate = 22050) {
  const auto samples = static_cast<std::uint32_t>(seconds * rate);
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
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * i / rate))));
}

// Silent MPEG-1 layer III frames: a 128 kbit/s, 44.1 kHz mono header and empty side data,
// 417 bytes each, 1152 samples of silence per frame.
void write_silent_mp3(const std::filesystem::path& file, int frames) {
  std::ofstream out(file, std::ios::binary);
  for (int f = 0; f < frames; ++f) {
    const unsigned char header[4] = {0xFF, 0xFB, 0x90, 0xC0};
    out.write(reinterpret_cast<const char*>(header), 4);
    for (int i = 4; i < 417; ++i) out.put(0);
  }
}

void pump(OpenAlAudio& audio, int ms) {
  for (int t = 0; t < ms; t += 10) {
    audio.update();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST(OpenAlAudio, StreamsPlayLoopAndEndOnTheNullOutput) {
  testing::TempDir dir;
  write_tone(dir.path() / "blip.wav", 0.15);
  write_silent_mp3(dir.path() / "music.mp3", 40);  // about a second
  OpenAlAudio audio;
  if (!audio.available()) GTEST_SKIP() << "no OpenAL output, not even the null one";

  const auto effect = audio.create_voice();
  const auto music = audio.create_voice();
  ASSERT_TRUE(audio.open(effect, (dir.path() / "blip.wav").string(), false));
  ASSERT_TRUE(audio.open(music, (dir.path() / "music.mp3").string(), true));
  audio.set_volume_db(music, -6.0);
  audio.set_pitch(effect, 1.5);
  audio.play(effect);
  audio.play(music);
  EXPECT_TRUE(audio.is_playing(effect));
  EXPECT_TRUE(audio.is_playing(music));

  pump(audio, 600);  // the one-shot (0.1 s at 1.5×) has ended; the loop goes on
  EXPECT_FALSE(audio.is_playing(effect));
  EXPECT_TRUE(audio.is_playing(music));

  audio.set_paused(music, true);
  EXPECT_TRUE(audio.is_paused(music));
  pump(audio, 50);
  EXPECT_TRUE(audio.is_playing(music));
  audio.set_paused(music, false);
  pump(audio, 1500);
  EXPECT_GE(audio.loop_count(music), 1);
  EXPECT_TRUE(audio.is_playing(music));

  audio.close(music);
  EXPECT_FALSE(audio.is_playing(music));
  audio.play(music);  // no stream: nothing happens
  EXPECT_FALSE(audio.is_playing(music));
  audio.destroy_voice(effect);
  audio.destroy_voice(music);
}

// Voices are made, set and opened without a device (a headless run never plays); the first
// play opens it and the voice sounds at the pitch it was given.
TEST(OpenAlAudio, TheDeviceOpensAtTheFirstPlay) {
  testing::TempDir dir;
  write_tone(dir.path() / "blip.wav", 0.3);
  OpenAlAudio audio;
  const auto v = audio.create_voice();
  audio.set_volume_db(v, -6.0);
  audio.set_pitch(v, 0.5);
  ASSERT_TRUE(audio.open(v, (dir.path() / "blip.wav").string(), false));
  audio.update();
  EXPECT_EQ(alcGetCurrentContext(), nullptr);
  audio.play(v);
  if (!audio.available()) GTEST_SKIP() << "no OpenAL output, not even the null one";
  ASSERT_NE(alcGetCurrentContext(), nullptr);
  EXPECT_TRUE(audio.is_playing(v));
  pump(audio, 300);
  EXPECT_TRUE(audio.is_playing(v));  // 0.3 s at half speed lasts 0.6 s
  audio.destroy_voice(v);
}

TEST(OpenAlAudio, UnreadableFilesAreRefusedQuietly) {
  testing::TempDir dir;
  dir.write("broken.mp3", "not a sound at all");
  dir.write("broken.wav", "RIFF....WAVEjunk");
  OpenAlAudio audio;
  const auto v = audio.create_voice();
  EXPECT_FALSE(audio.open(v, (dir.path() / "missing.mp3").string(), true));
  EXPECT_FALSE(audio.open(v, (dir.path() / "broken.wav").string(), false));
  EXPECT_FALSE(audio.open(v, (dir.path() / "broken.mp3").string(), false));
  audio.play(v);
  EXPECT_FALSE(audio.is_playing(v));
  audio.update();
}

TEST(OpenAlAudio, WithoutAnyDeviceEverythingIsSilentAndHarmless) {
  // OpenAL reads its driver list once per process; ctest runs each test in its own.
  setenv("ALSOFT_DRIVERS", "no_such_driver", 1);
  testing::TempDir dir;
  write_tone(dir.path() / "blip.wav", 0.05);
  OpenAlAudio audio;
  const bool opened = audio.available();  // the device is looked for at the first need
  setenv("ALSOFT_DRIVERS", "null", 1);
  if (opened) GTEST_SKIP() << "OpenAL was already started in this process";
  const auto v = audio.create_voice();
  EXPECT_TRUE(audio.open(v, (dir.path() / "blip.wav").string(), true));  // the file is still checked
  audio.set_volume_db(v, -3);
  audio.set_pitch(v, 2.0);
  audio.play(v);
  audio.set_paused(v, true);
  audio.update();
  EXPECT_FALSE(audio.is_playing(v));
  EXPECT_FALSE(audio.is_paused(v));
  audio.destroy_voice(v);
}

}  // namespace
}  // namespace loamridge
