/*
 * Plays sound through a voice that a node takes from the host's backend while it is in the tree.
 * Stream, volume and pitch set earlier are held in the node and handed to the voice on entry, but
 * a play, stop or pause made without a voice is dropped. Leaving the tree gives the voice back and
 * forgets the stream. The second half is an in-memory backend that tracks the same states without
 * sound.
 */
#include "platform/audio.hpp"

#include <algorithm>
#include <cmath>

#include "platform/host.hpp"

namespace loamridge {

// Twenty decibels are a factor of ten: -20 gives 0.1 and 0 gives 1. The floor returns exact
// silence where the formula would still give 0.0001.
double db_to_linear(double db) {
  if (db <= -80.0) return 0.0;
  return std::pow(10.0, db / 20.0);
}

// The cut-off matches the -80 dB floor, since 20 * log10(0.0001) is -80, and keeps zero and
// negative gains away from the logarithm.
double linear_to_db(double linear) {
  if (linear <= 0.0001) return -80.0;
  return 20.0 * std::log10(linear);
}

AudioPlayer::~AudioPlayer() { release(); }

AudioBackend* AudioPlayer::backend() const { return _backend; }

void AudioPlayer::enter_tree() {
  if (_backend) return;
  _backend = &tree()->host().audio();
  _voice = _backend->create_voice();
  _backend->set_volume_db(_voice, _volume_db);
  _backend->set_pitch(_voice, _pitch);
  // A stream set outside the tree was only noted, so an unreadable file first shows here; clearing
  // the path makes has_stream() false.
  if (!_path.empty() && !_backend->open(_voice, _path, _loop)) _path.clear();
}

void AudioPlayer::exit_tree() { release(); }

void AudioPlayer::release() {
  // The destructor calls this again after exit_tree(), and the null backend then makes it do
  // nothing.
  if (!_backend) return;
  _backend->stop(_voice);
  _backend->close(_voice);
  _backend->destroy_voice(_voice);
  _backend = nullptr;
  _voice = 0;
  _path.clear();
}

bool AudioPlayer::set_stream(const std::string& path, bool loop) {
  _path = path;
  _loop = loop;
  // Without a voice nothing is opened, so true here does not mean the file can be read.
  if (!_backend) return true;
  if (_backend->open(_voice, path, loop)) return true;
  _path.clear();
  return false;
}

void AudioPlayer::clear_stream() {
  _path.clear();
  if (_backend) _backend->close(_voice);
}

void AudioPlayer::play() {
  if (_backend && !_path.empty()) _backend->play(_voice);
}

void AudioPlayer::stop() {
  if (_backend) _backend->stop(_voice);
}

void AudioPlayer::set_paused(bool paused) {
  if (_backend) _backend->set_paused(_voice, paused);
}

bool AudioPlayer::paused() const { return _backend && _backend->is_paused(_voice); }

bool AudioPlayer::playing() const { return _backend && _backend->is_playing(_voice); }

void AudioPlayer::set_volume_db(double db) {
  _volume_db = std::max(-80.0, db);
  if (_backend) _backend->set_volume_db(_voice, _volume_db);
}

void AudioPlayer::set_pitch(double pitch) {
  _pitch = pitch > 0 ? pitch : 1.0;
  if (_backend) _backend->set_pitch(_voice, _pitch);
}

// ---------------------------------------------------------------- fake

AudioBackend::Voice FakeAudioBackend::create_voice() {
  const Voice v = _next++;
  _voices[v] = {};
  log.push_back("create " + std::to_string(v));
  return v;
}

void FakeAudioBackend::destroy_voice(Voice voice) {
  _voices.erase(voice);
  log.push_back("destroy " + std::to_string(voice));
}

bool FakeAudioBackend::open(Voice voice, const std::string& path, bool loop) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return false;
  log.push_back("open " + path);
  it->second.playing = false;
  it->second.paused = false;
  if (path.empty() || std::find(unreadable.begin(), unreadable.end(), path) != unreadable.end()) {
    it->second.path.clear();
    return false;
  }
  it->second.path = path;
  it->second.loop = loop;
  return true;
}

void FakeAudioBackend::close(Voice voice) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return;
  it->second.path.clear();
  it->second.playing = false;
  it->second.paused = false;
}

void FakeAudioBackend::play(Voice voice) {
  auto it = _voices.find(voice);
  if (it == _voices.end() || it->second.path.empty()) return;
  log.push_back("play " + it->second.path);
  it->second.playing = true;
  it->second.paused = false;
  ++it->second.plays;
}

void FakeAudioBackend::stop(Voice voice) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return;
  it->second.playing = false;
  it->second.paused = false;
}

void FakeAudioBackend::set_paused(Voice voice, bool paused) {
  auto it = _voices.find(voice);
  // Pausing a voice that is not playing has no effect, so a paused voice is also a playing one.
  if (it == _voices.end() || !it->second.playing) return;
  it->second.paused = paused;
}

bool FakeAudioBackend::is_playing(Voice voice) const {
  auto it = _voices.find(voice);
  return it != _voices.end() && it->second.playing;
}

bool FakeAudioBackend::is_paused(Voice voice) const {
  auto it = _voices.find(voice);
  return it != _voices.end() && it->second.paused;
}

void FakeAudioBackend::set_volume_db(Voice voice, double db) {
  auto it = _voices.find(voice);
  if (it != _voices.end()) it->second.volume_db = db;
}

void FakeAudioBackend::set_pitch(Voice voice, double pitch) {
  auto it = _voices.find(voice);
  if (it != _voices.end()) it->second.pitch = pitch;
}

void FakeAudioBackend::finish(Voice voice) {
  auto it = _voices.find(voice);
  // A looping stream has no end to reach, so it keeps playing.
  if (it != _voices.end() && !it->second.loop) {
    it->second.playing = false;
    it->second.paused = false;
  }
}

// The pointer stays valid until destroy_voice() removes that voice, as map entries do not move.
const FakeAudioBackend::VoiceState* FakeAudioBackend::voice(Voice voice) const {
  auto it = _voices.find(voice);
  return it == _voices.end() ? nullptr : &it->second;
}

}  // namespace loamridge
