// The audio backend over OpenAL Soft, with MP3 streams decoded by mpg123 (and PCM WAV
// files, which the tests generate). Streams are fed from update() on the main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.hpp"

namespace loamridge {

class OpenAlAudio : public AudioBackend {
 public:
  OpenAlAudio();  // the default output, opened when first needed; without one it stays silent and harmless
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  bool available() const override;
  Voice create_voice() override;
  void destroy_voice(Voice voice) override;
  bool open(Voice voice, const std::string& path, bool loop) override;
  void close(Voice voice) override;
  void play(Voice voice) override;
  void stop(Voice voice) override;
  void set_paused(Voice voice, bool paused) override;
  bool is_playing(Voice voice) const override;
  bool is_paused(Voice voice) const override;
  void set_volume_db(Voice voice, double db) override;
  void set_pitch(Voice voice, double pitch) override;
  void update() override;

  // How often a looping voice went back to its start (for tests).
  int loop_count(Voice voice) const;
  // The name of the output device, empty when there is none.
  std::string device_name() const;

  struct Decoder;
  struct VoiceData;

 private:
  bool open_device() const;
  bool attach(VoiceData& v);
  bool fill(VoiceData& v, unsigned buffer);
  void rewind_and_queue(VoiceData& v);
  VoiceData* find(Voice voice);
  const VoiceData* find(Voice voice) const;

  mutable bool _tried = false;
  mutable void* _device = nullptr;
  mutable void* _context = nullptr;
  std::map<Voice, std::unique_ptr<VoiceData>> _voices;
  Voice _next = 1;
};

// A sound file decoded whole, the way a voice reads it (an MP3 trimmed by its gapless header).
struct DecodedSound {
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;  // interleaved
  std::size_t pass_frames = 0;        // frames of the first pass
};

// `passes` reads of the file back to back, rewound between them as a looping voice does;
// nullopt when the file cannot be opened or a rewind fails.
std::optional<DecodedSound> decode_sound_file(const std::string& path, int passes = 1);

}  // namespace loamridge
