/*
 * Runs a GameController on a fake host, one fixed frame at a time. Waits, presses and scripts all
 * come down to frame(), the one place where the clock moves, the tree is processed and the canvas
 * is redrawn. Input reaches the tree through dispatch_input, sent directly or by a script's sink.
 * Results are read back from the memory storage, the canvas and the fake audio log.
 */
#include "game/play_driver.hpp"

#include <cmath>

#include "platform/system.hpp"
#include "record/save.hpp"
#include "world/sound_names.hpp"

namespace loamridge {

PlayDriver::PlayDriver(PlayDriverOptions options) : _options(std::move(options)) {
  _storage = _options.storage ? _options.storage : std::make_shared<MemoryStorage>();
  _host.size = _options.window;
  _host.pixel_size = _options.window;
  _host.touch_screen = _options.touch_screen;
  _host.headless = false;  // a fake machine with a display and a sound device
  _canvas.set_size(_options.window);
  // The effects count as shipped, so the audio manager plays them on the fake backend.
  for (const std::string_view id : SoundNames::SFX) _host.memory_assets.add_file(SoundNames::sfx_path(id));
  // Set before the tree and controller exist, so time they read while being built is the driver's,
  // starting at 0.
  set_monotonic_source([this] { return _now_ms; });
  _tree = std::make_unique<NodeTree>(_host);
  ControllerOptions c;
  c.content = _options.content;
  c.data_root = _options.data_root;
  c.storage = _storage;
  c.dev_map = _options.dev_map;
  _controller = _tree->root().make_child<GameController>(std::move(c));
  if (_options.tool_art && _controller->hero())
    _controller->hero()->body.art_exists = [](const std::string&) { return true; };
  // One frame runs at once, so a drawing exists before the caller acts and now_ms() already reads
  // 17.
  frame();
}

PlayDriver::~PlayDriver() {
  // The tree goes while the clock still answers; the source is cleared next because its lambda
  // holds this driver's pointer.
  _tree.reset();
  set_monotonic_source(nullptr);
}

void PlayDriver::frame() {
  ++_frames;
  // Worked out from the frame count so rounding never piles up: frame 3 is at 50 ms, where adding
  // 17 three times would give 51.
  _now_ms = static_cast<std::int64_t>(std::llround(_frames * PLAY_STEP * 1000.0));
  _tree->process_frame(PLAY_STEP);
  _canvas.clear();
  _tree->draw(_canvas);
}

void PlayDriver::wait(double seconds) {
  const long n = std::lround(seconds / PLAY_STEP);
  for (long i = 0; i < n; ++i) frame();
}

void PlayDriver::send(InputEvent event) { _tree->dispatch_input(event); }
void PlayDriver::key_down(Key key) { send(InputEvent::key_event(key, true)); }
void PlayDriver::key_up(Key key) { send(InputEvent::key_event(key, false)); }

void PlayDriver::press(Key key) {
  key_down(key);
  frame();
  key_up(key);
  frame();
}

int PlayDriver::finish_dialogue() {
  int presses = 0;
  // The cap ends the loop if a dialogue never closes, so a result of 64 can mean one is still
  // open.
  for (; presses < 64 && _controller->_dialogue_is_open(); ++presses) press(Key::x);
  return presses;
}

void PlayDriver::action(const std::string& name) { run_script("action " + name); }
void PlayDriver::tap(Vec2 p) { run_script("tap " + std::to_string(p.x) + " " + std::to_string(p.y)); }
void PlayDriver::click(Vec2 p) { run_script("click " + std::to_string(p.x) + " " + std::to_string(p.y)); }
void PlayDriver::wheel(int direction) { run_script(direction < 0 ? "wheel up" : "wheel down"); }

void PlayDriver::notify(AppNotification what) {
  // Held input is let go before the game hears of the loss, so no key stays down across it.
  if (what == AppNotification::focus_out || what == AppNotification::paused) _tree->input_state().release_all();
  _tree->notify(what);
}

std::string PlayDriver::run_script(std::string_view text) {
  const ParsedScript script = parse_play_script(text);
  if (!script.ok()) return script.error;
  // sink.shot is left unset, so a script's shot steps do nothing here.
  StepSink sink;
  sink.input = [this](InputEvent& e) { _tree->dispatch_input(e); };
  sink.notify = [this](AppNotification n) { notify(n); };
  sink.frame = [this] { frame(); };
  play_steps(script.steps, sink);
  return {};
}

std::optional<std::string> PlayDriver::saved_file() const { return _storage->peek(std::string(SAVE_MAIN_FILE)); }

int PlayDriver::save_writes() const {
  int n = 0;
  for (const auto& call : _storage->calls())
    if (call.op == MemoryStorage::Op::rename && call.name == SAVE_TEMP_FILE) ++n;
  return n;
}

std::vector<std::string> PlayDriver::sounds() const {
  std::vector<std::string> out;
  for (const std::string& line : _host.fake_audio.log) {
    if (!line.starts_with("play ")) continue;
    for (const std::string_view id : SoundNames::SFX)
      if (line.ends_with(SoundNames::sfx_path(id))) out.emplace_back(id);
  }
  return out;
}

}  // namespace loamridge
