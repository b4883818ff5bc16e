/*
 * Plays sound files as streams: a voice's decoder turns its file into 16-bit samples, fill()
 * copies them into OpenAL buffers, and a source plays the queue. open() picks the decoder, play()
 * rewinds it and queues the first buffers, and update() must then be called regularly to refill
 * the buffers already heard and to notice the end. The device and a voice's source are made only
 * when needed, so gain and pitch are kept in the voice and applied later. decode_sound_file runs
 * the same decoders without a device.
 */
#include "platform/sdl/openal_audio.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <mpg123.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/log.hpp"

namespace loamridge {

namespace {

// Four buffers of 8192 frames hold about 0.74 s at 44,100 Hz (32768 / 44100). That is how long
// update() may stay away before a source runs dry; at pitch 2 it is half as long.
constexpr int BUFFER_COUNT = 4;
constexpr std::size_t BUFFER_FRAMES = 8192;

// Only s is folded to lower case, so the suffix must be given in lower case.
bool ends_with(const std::string& s, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

}  // namespace

struct OpenAlAudio::Decoder {
  virtual ~Decoder() = default;
  // Fills up to `frames` frames of 16-bit samples; returns the frames written, 0 at the end.
  virtual std::size_t read(std::int16_t* out, std::size_t frames) = 0;
  virtual bool rewind() = 0;
  int rate = 44100;
  int channels = 1;
};

namespace {

class Mp3Decoder : public OpenAlAudio::Decoder {
 public:
  // Also frees the handle left by an open() that failed half-way.
  ~Mp3Decoder() override {
    if (_mh) {
      mpg123_close(_mh);
      mpg123_delete(_mh);
    }
  }
  bool open(const std::string& path) {
    static const bool initialised = [] { return mpg123_init() == MPG123_OK; }();
    if (!initialised) return false;
    int err = 0;
    _mh = mpg123_new(nullptr, &err);
    if (!_mh) return false;
    mpg123_param(_mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clearing the format list and then allowing only signed 16-bit output matches the int16_t
    // arrays that read() fills; the rate and channel count still come from the file.
    mpg123_format_none(_mh);
    for (long r : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
      mpg123_format(_mh, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(_mh, path.c_str()) != MPG123_OK) return false;
    long r = 0;
    int ch = 0, enc = 0;
    if (mpg123_getformat(_mh, &r, &ch, &enc) != MPG123_OK || r <= 0 || ch < 1 || ch > 2) return false;
    rate = static_cast<int>(r);
    channels = ch;
    return true;
  }
  std::size_t read(std::int16_t* out, std::size_t frames) override {
    std::size_t got = 0;
    const std::size_t bytes = frames * channels * sizeof(std::int16_t);
    while (got < bytes) {
      std::size_t done = 0;
      const int rc = mpg123_read(_mh, reinterpret_cast<unsigned char*>(out) + got, bytes - got, &done);
      // Counted before the result is looked at, because the call that reports the end can still
      // deliver samples.
      got += done;
      if (rc == MPG123_NEW_FORMAT) continue;  // formats are fixed above; carry on
      if (rc != MPG123_OK) break;
      if (done == 0) break;
    }
    return got / (channels * sizeof(std::int16_t));
  }
  bool rewind() override { return mpg123_seek(_mh, 0, SEEK_SET) >= 0; }

 private:
  mpg123_handle* _mh = nullptr;
};

// PCM WAV, 8 or 16 bits, one or two channels.
class WavDecoder : public OpenAlAudio::Decoder {
 public:
  bool open(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](std::size_t at) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(file[at])) |
             static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 1])) << 8 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 2])) << 16 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 3])) << 24;
    };
    auto u16 = [&](std::size_t at) {
      return static_cast<std::uint16_t>(static_cast<unsigned char>(file[at]) |
                                        static_cast<unsigned char>(file[at + 1]) << 8);
    };
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0)
      return false;
    int bits = 0, format = 0;
    std::size_t at = 12;
    // Walks the chunks, each an eight-byte header (name and size) followed by a body. The format
    // chunk must come before the data chunk, whose checks use the values it set. A chunk that runs
    // past the end of the file stops the walk, and the open fails.
    while (at + 8 <= file.size()) {
      const std::uint32_t size = u32(at + 4);
      const std::size_t body = at + 8;
      if (body + size > file.size()) break;
      if (std::memcmp(file.data() + at, "fmt ", 4) == 0 && size >= 16) {
        format = u16(body);
        channels = u16(body + 2);
        rate = static_cast<int>(u32(body + 4));
        bits = u16(body + 14);
      } else if (std::memcmp(file.data() + at, "data", 4) == 0) {
        if (format != 1 || (bits != 8 && bits != 16) || channels < 1 || channels > 2 || rate <= 0) return false;
        const std::size_t samples = size / (bits / 8);
        _samples.resize(samples);
        for (std::size_t i = 0; i < samples; ++i) {
          // 8-bit WAV samples are unsigned with silence at 128: 128 becomes 0, 0 becomes -32768
          // and 255 becomes 32512.
          _samples[i] = bits == 16 ? static_cast<std::int16_t>(u16(body + 2 * i))
                                   : static_cast<std::int16_t>((static_cast<unsigned char>(file[body + i]) - 128) << 8);
        }
        return true;
      }
      // Chunk bodies are padded to an even length, so a size of 5 moves on by 6.
      at = body + size + (size & 1);
    }
    return false;
  }
  std::size_t read(std::int16_t* out, std::size_t frames) override {
    const std::size_t want = frames * channels;
    const std::size_t n = std::min(want, _samples.size() - _pos);
    std::copy_n(_samples.begin() + static_cast<std::ptrdiff_t>(_pos), n, out);
    _pos += n;
    return n / channels;
  }
  bool rewind() override {
    _pos = 0;
    return true;
  }

 private:
  std::vector<std::int16_t> _samples;
  std::size_t _pos = 0;
};

// A name without the .wav ending, in either case of letters, goes to the MP3 decoder.
std::unique_ptr<OpenAlAudio::Decoder> open_decoder(const std::string& path) {
  if (ends_with(path, ".wav")) {
    auto d = std::make_unique<WavDecoder>();
    if (d->open(path)) return d;
    return nullptr;
  }
  auto d = std::make_unique<Mp3Decoder>();
  if (d->open(path)) return d;
  return nullptr;
}

}  // namespace

std::optional<DecodedSound> decode_sound_file(const std::string& path, int passes) {
  auto decoder = open_decoder(path);
  if (!decoder) return std::nullopt;
  DecodedSound out;
  out.rate = decoder->rate;
  out.channels = decoder->channels;
  std::vector<std::int16_t> chunk(BUFFER_FRAMES * static_cast<std::size_t>(decoder->channels));
  for (int pass = 0; pass < passes; ++pass) {
    if (pass > 0 && !decoder->rewind()) return std::nullopt;
    // The last read may be short, so only the samples it wrote are copied: 100 stereo frames are
    // 200 samples.
    while (const std::size_t frames = decoder->read(chunk.data(), BUFFER_FRAMES))
      out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(frames * decoder->channels));
    if (pass == 0) out.pass_frames = out.samples.size() / static_cast<std::size_t>(decoder->channels);
  }
  return out;
}

// The source and buffers are valid only while attached is set. playing is set only after attach()
// succeeded, so code that has checked playing may use the source.
struct OpenAlAudio::VoiceData {
  ALuint source = 0;
  ALuint buffers[BUFFER_COUNT] = {};
  std::unique_ptr<Decoder> decoder;
  std::string path;
  bool loop = false;
  bool playing = false;
  bool paused = false;
  bool input_done = false;
  bool attached = false;  // holds an OpenAL source and buffers
  int loops = 0;
  double gain = 1.0;
  double pitch = 1.0;
  std::vector<std::int16_t> scratch;
};

OpenAlAudio::OpenAlAudio() = default;

// The device opens at the first call that needs it: a run that never plays a sound (a
// headless one) neither pays for the mixer nor waits for its thread at exit.
bool OpenAlAudio::open_device() const {
  // A failed attempt is remembered too, so later calls return at once and do not try the device
  // again.
  if (_tried) return _context != nullptr;
  _tried = true;
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    Log::message("audio: no output device; playing nothing");
    return false;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    Log::message("audio: no output context; playing nothing");
    return false;
  }
  _device = device;
  _context = context;
  return true;
}

bool OpenAlAudio::available() const { return open_device(); }

// Makes the source and buffers the first time the voice plays, and gives the source the gain and
// pitch set before then.
bool OpenAlAudio::attach(VoiceData& v) {
  if (v.attached) return true;
  if (!open_device()) return false;
  alGenSources(1, &v.source);
  alGenBuffers(BUFFER_COUNT, v.buffers);
  alSourcef(v.source, AL_GAIN, static_cast<float>(v.gain));
  alSourcef(v.source, AL_PITCH, static_cast<float>(v.pitch));
  v.attached = true;
  return true;
}

// Voices go first, because deleting their sources and buffers needs the current context; the
// context must go before its device.
OpenAlAudio::~OpenAlAudio() {
  while (!_voices.empty()) destroy_voice(_voices.begin()->first);
  if (_context) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(_context));
  }
  if (_device) alcCloseDevice(static_cast<ALCdevice*>(_device));
}

std::string OpenAlAudio::device_name() const {
  if (!open_device()) return {};
  const ALCchar* name = alcGetString(static_cast<ALCdevice*>(_device), ALC_DEVICE_SPECIFIER);
  return name ? name : "";
}

OpenAlAudio::VoiceData* OpenAlAudio::find(Voice voice) {
  auto it = _voices.find(voice);
  return it == _voices.end() ? nullptr : it->second.get();
}

const OpenAlAudio::VoiceData* OpenAlAudio::find(Voice voice) const {
  auto it = _voices.find(voice);
  return it == _voices.end() ? nullptr : it->second.get();
}

AudioBackend::Voice OpenAlAudio::create_voice() {
  auto v = std::make_unique<VoiceData>();
  // Ids count up and are not handed out again, so the id of a destroyed voice finds nothing.
  const Voice id = _next++;
  _voices.emplace(id, std::move(v));
  return id;
}

void OpenAlAudio::destroy_voice(Voice voice) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return;
  VoiceData& v = *it->second;
  if (v.attached) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteSources(1, &v.source);
    alDeleteBuffers(BUFFER_COUNT, v.buffers);
  }
  _voices.erase(it);
}

bool OpenAlAudio::open(Voice voice, const std::string& path, bool loop) {
  VoiceData* v = find(voice);
  if (!v) return false;
  // Stopping empties the queue, so nothing of the old file is left to play. If the new file cannot
  // be opened, the voice remains without a decoder and play() does nothing.
  stop(voice);
  v->decoder = open_decoder(path);
  if (!v->decoder) {
    v->path.clear();
    return false;
  }
  v->path = path;
  v->loop = loop;
  v->loops = 0;
  return true;
}

void OpenAlAudio::close(Voice voice) {
  VoiceData* v = find(voice);
  if (!v) return;
  stop(voice);
  v->decoder.reset();
  v->path.clear();
}

// Fills one buffer across as many passes of a looping file as it takes, which leaves no gap at the
// seam. A 1000-frame loop goes round eight times and adds 192 frames of the ninth pass, raising
// loops by 8. The count therefore follows decoding, which runs ahead of what is heard.
bool OpenAlAudio::fill(VoiceData& v, unsigned buffer) {
  const int ch = v.decoder->channels;
  v.scratch.resize(BUFFER_FRAMES * ch);
  std::size_t frames = 0;
  int empty_reads = 0;
  while (frames < BUFFER_FRAMES) {
    const std::size_t got = v.decoder->read(v.scratch.data() + frames * ch, BUFFER_FRAMES - frames);
    frames += got;
    if (got > 0) {
      empty_reads = 0;
      continue;
    }
    // A second empty read in a row means that the rewound file gave nothing, so a loop without
    // samples ends here and does not spin.
    if (!v.loop || ++empty_reads > 1 || !v.decoder->rewind()) {
      v.input_done = true;
      break;
    }
    ++v.loops;
  }
  // False tells the caller not to queue this buffer; a partly filled last one is still sent.
  if (frames == 0) return false;
  alBufferData(buffer, ch == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, v.scratch.data(),
               static_cast<ALsizei>(frames * ch * sizeof(std::int16_t)), v.decoder->rate);
  return true;
}

// The source must be stopped before its queue can be detached. After that the voice's buffers are
// free to be filled again; a short one-shot may leave some of them unqueued.
void OpenAlAudio::rewind_and_queue(VoiceData& v) {
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, 0);
  v.decoder->rewind();
  v.input_done = false;
  for (ALuint b : v.buffers) {
    if (!fill(v, b)) break;
    alSourceQueueBuffers(v.source, 1, &b);
  }
}

// Starts from the beginning of the file, even when the voice is paused or already playing.
void OpenAlAudio::play(Voice voice) {
  VoiceData* v = find(voice);
  if (!v || !v->decoder) return;
  v->paused = false;
  if (!attach(*v)) return;  // silent: nothing ever plays
  rewind_and_queue(*v);
  alSourcef(v->source, AL_GAIN, static_cast<float>(v->gain));
  alSourcef(v->source, AL_PITCH, static_cast<float>(v->pitch));
  alSourcePlay(v->source);
  v->playing = true;
}

void OpenAlAudio::stop(Voice voice) {
  VoiceData* v = find(voice);
  if (!v) return;
  v->playing = false;
  v->paused = false;
  if (v->attached) {
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
  }
}

void OpenAlAudio::set_paused(Voice voice, bool paused) {
  VoiceData* v = find(voice);
  if (!v || !v->playing || v->paused == paused) return;
  v->paused = paused;
  if (paused) alSourcePause(v->source);
  else alSourcePlay(v->source);
}

// Stays true while the voice is paused, and after the last sample of a one-shot until update()
// notices the end.
bool OpenAlAudio::is_playing(Voice voice) const {
  const VoiceData* v = find(voice);
  return v && v->playing;
}

bool OpenAlAudio::is_paused(Voice voice) const {
  const VoiceData* v = find(voice);
  return v && v->playing && v->paused;
}

void OpenAlAudio::set_volume_db(Voice voice, double db) {
  VoiceData* v = find(voice);
  if (!v) return;
  v->gain = db_to_linear(db);
  if (v->attached) alSourcef(v->source, AL_GAIN, static_cast<float>(v->gain));
}

void OpenAlAudio::set_pitch(Voice voice, double pitch) {
  VoiceData* v = find(voice);
  if (!v) return;
  // OpenAL needs a pitch above zero: 0 becomes 0.01, and 20 becomes 8.
  v->pitch = std::clamp(pitch, 0.01, 8.0);
  if (v->attached) alSourcef(v->source, AL_PITCH, static_cast<float>(v->pitch));
}

int OpenAlAudio::loop_count(Voice voice) const {
  const VoiceData* v = find(voice);
  return v ? v->loops : 0;
}

void OpenAlAudio::update() {
  // Looks at _context and does not call open_device(), so updating a run without sound does not
  // open the device.
  if (!_context) return;
  for (auto& [id, vp] : _voices) {
    VoiceData& v = *vp;
    if (!v.playing || v.paused || !v.decoder) continue;
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
      ALuint b = 0;
      alSourceUnqueueBuffers(v.source, 1, &b);
      // Once the input has ended, buffers already heard are not put back, so the queue drains to
      // the zero that marks the end below.
      if (!v.input_done && fill(v, b)) alSourceQueueBuffers(v.source, 1, &b);
    }
    ALint state = 0, queued = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
    if (state != AL_PLAYING) {
      if (queued > 0) alSourcePlay(v.source);  // ran dry during a long frame; carry on
      else v.playing = false;                   // the end of a one-shot
    }
  }
}

}  // namespace loamridge
