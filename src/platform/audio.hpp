// Sound playback: voices that each play one compressed stream, once or looping, at a level
// in decibels and a pitch. The OpenAL backend lives in sdl/; FakeAudioBackend is for tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/node.hpp"

namespace loamridge {

class AudioBackend {
 public:
  using Voice = int;  // 0 is no voice
  virtual ~AudioBackend() = default;

  // False when there is no output device: every call then succeeds silently.
  virtual bool available() const = 0;
  virtual Voice create_voice() = 0;
  virtual void destroy_voice(Voice voice) = 0;
  // Replaces the voice's stream (stopping it); false when the file cannot be read.
  virtual bool open(Voice voice, const std::string& path, bool loop) = 0;
  virtual void close(Voice voice) = 0;
  virtual void play(Voice voice) = 0;  // from the start
  virtual void stop(Voice voice) = 0;
  virtual void set_paused(Voice voice, bool paused) = 0;
  // Started and not yet at its end or stopped; a paused voice still counts as playing.
  virtual bool is_playing(Voice voice) const = 0;
  virtual bool is_paused(Voice voice) const = 0;
  virtual void set_volume_db(Voice voice, double db) = 0;
  virtual void set_pitch(Voice voice, double pitch) = 0;
  // Keeps the streams fed; the shell calls it once per frame.
  virtual void update() = 0;
};

// Linear gain from decibels and back; at or below −80 dB counts as silence.
double db_to_linear(double db);
double linear_to_db(double linear);

// One voice as a node: it stops and lets go of its stream when it leaves the tree.
class AudioPlayer : public Node {
 public:
  explicit AudioPlayer(std::string name = {}) : Node(std::move(name)) {}
  ~AudioPlayer() override;

  // False when the file cannot be read (the player is then empty).
  bool set_stream(const std::string& path, bool loop);
  void clear_stream();
  bool has_stream() const { return !_path.empty(); }
  const std::string& stream_path() const { return _path; }
  bool looping() const { return _loop; }
  AudioBackend::Voice voice() const { return _voice; }

  void play();
  void stop();
  void set_paused(bool paused);
  bool paused() const;
  bool playing() const;

  double volume_db() const { return _volume_db; }
  void set_volume_db(double db);
  double pitch() const { return _pitch; }
  void set_pitch(double pitch);

 protected:
  void enter_tree() override;
  void exit_tree() override;

 private:
  AudioBackend* backend() const;
  void release();
  AudioBackend* _backend = nullptr;
  AudioBackend::Voice _voice = 0;
  std::string _path;
  bool _loop = false;
  double _volume_db = 0.0;
  double _pitch = 1.0;
};

// Keeps the state a real backend would have, and a log of calls, without sound.
class FakeAudioBackend : public AudioBackend {
 public:
  struct VoiceState {
    std::string path;
    bool loop = false;
    bool playing = false;
    bool paused = false;
    double volume_db = 0.0;
    double pitch = 1.0;
    int plays = 0;
  };

  bool device = true;                  // what available() says
  std::vector<std::string> unreadable;  // paths open() refuses
  std::vector<std::string> log;         // "open <path>", "play <voice>", ...

  bool available() const override { return device; }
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
  void update() override {}

  // A one-shot stream reaching its end.
  void finish(Voice voice);
  const VoiceState* voice(Voice voice) const;
  std::size_t voice_count() const { return _voices.size(); }

 private:
  std::map<Voice, VoiceState> _voices;
  Voice _next = 1;
};

}  // namespace loamridge
