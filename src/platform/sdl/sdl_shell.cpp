/*
 * Runs the game on SDL. init() starts SDL, opens the window and renderer and builds the services,
 * ending with the node tree, which gets the shell as its host. run() then loops over run_frame(),
 * where draw_frame() feeds polled events to the tree, advances it by the elapsed time and draws it
 * before the picture is presented. A translated quit event and request_quit() both set _quit,
 * which ends the loop once the current frame is finished. close_scene() takes down what init()
 * built except SDL itself, which the destructor shuts down last.
 */
#include "platform/sdl/sdl_shell.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>

#include "platform/log.hpp"
#include "platform/sdl/curl_http.hpp"
#include "platform/sdl/openal_audio.hpp"
#include "platform/sdl/sdl_assets.hpp"
#include "platform/sdl/sdl_canvas.hpp"
#include "platform/sdl/sdl_input.hpp"
#include "platform/storage.hpp"
#include "platform/system.hpp"

namespace loamridge {

namespace {
constexpr const char* DEFAULT_FONT = "assets/title/baloo2.woff2";
constexpr const char* SYSTEM_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// SDL's own lines join ours, so its failures reach the log's hooks (the error reporter).
void forward_sdl_log(void*, int /*category*/, SDL_LogPriority priority, const char* message) {
  LogRecord record;
  // Critical ranks above error and so is logged as an error; verbose, debug and info all become
  // plain messages.
  record.level = priority >= SDL_LOG_PRIORITY_ERROR ? LogLevel::error
                 : priority == SDL_LOG_PRIORITY_WARN ? LogLevel::warning
                                                     : LogLevel::message;
  record.code = message ? message : "";
  Log::write(record);
}
}  // namespace

// _settings reads _options.data_root, so _options must stay declared before _settings in the
// class: members are initialized in declaration order, and `options` has been moved from by then.
SdlShell::SdlShell(ShellOptions options)
    : _options(std::move(options)), _settings(ProjectSettings::load(_options.data_root)) {}

SdlShell::~SdlShell() {
  close_scene();
  // Stays false if SDL_Init() never succeeded. The scene has to be closed before this point,
  // because SDL_Quit() ends the video system that the window and renderer depend on.
  if (_sdl_started) {
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }
}

void SdlShell::close_scene() {
  // Nodes first (they hold voices and textures), then every texture, then the renderer.
  _tree.reset();
  // Null when init() stopped early, or when run() has closed the scene after a screenshot and the
  // destructor calls this a second time.
  if (_assets) _assets->clear_cache();
  _assets.reset();
  _canvas.reset();
  _audio.reset();
  _http.reset();
  _input.reset();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_window) SDL_DestroyWindow(_window);
  // Cleared so a second call destroys nothing twice, and so window_size() and window_pixel_size()
  // go back to the sizes in the options.
  _renderer = nullptr;
  _window = nullptr;
}

std::string SdlShell::default_font_path() const {
  std::error_code ec;
  const auto shipped = _options.data_root / DEFAULT_FONT;
  if (std::filesystem::is_regular_file(shipped, ec)) return shipped.string();
  if (std::filesystem::is_regular_file(SYSTEM_FONT, ec)) return SYSTEM_FONT;
  // With neither font present the shipped path is still returned, so a caller can receive a path
  // that has no file behind it.
  return shipped.string();
}

bool SdlShell::init() {
  // Installed before SDL_Init() so that messages logged during startup are forwarded too.
  SDL_LogSetOutputFunction(forward_sdl_log, nullptr);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
  if (!started && !_options.screenshot.empty()) {
    // No display to open a window on: a screenshot can still be drawn offscreen.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
  }
  if (!started) {
    Log::error(std::string("SDL failed to start: ") + SDL_GetError());
    return false;
  }
  // Set before the window and renderer are tried: if either fails, init() returns false and the
  // destructor still shuts SDL down.
  _sdl_started = true;
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  TTF_Init();

  const char* driver = SDL_GetCurrentVideoDriver();
  // Covers both a driver chosen from outside and the dummy fallback above. Headless forces the
  // software renderer below and makes run() pace itself with a delay.
  _headless = !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;

  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!_options.screenshot.empty()) flags |= SDL_WINDOW_HIDDEN;
  _window = SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _options.width,
                             _options.height, flags);
  if (!_window) {
    Log::error(std::string("window failed to open: ") + SDL_GetError());
    return false;
  }
  // Every screen lays out down to 640 × 360; a window made smaller on purpose keeps its size.
  SDL_SetWindowMinimumSize(_window, std::min(_options.width, 640), std::min(_options.height, 360));
  const bool software = _options.software_renderer || _headless;
  Uint32 rflags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  // Waiting for the display would only slow a screenshot run, and a software renderer is not asked
  // for it either.
  if (!software && _options.vsync && _options.screenshot.empty()) rflags |= SDL_RENDERER_PRESENTVSYNC;
  rflags |= SDL_RENDERER_TARGETTEXTURE;
  _renderer = SDL_CreateRenderer(_window, -1, rflags);
  // An accelerated renderer may be unavailable even with a working display, so software is the
  // second try. When software was already the first choice, there is nothing left to fall back to.
  if (!_renderer && !software) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
  if (!_renderer) {
    Log::error(std::string("renderer failed to start: ") + SDL_GetError());
    return false;
  }
  update_scale();

  _assets = std::make_unique<SdlAssetStore>(_options.data_root);
  _canvas = std::make_unique<SdlCanvas>(_renderer, default_font_path());
  _audio = std::make_unique<OpenAlAudio>();
  _http = std::make_unique<CurlHttpClient>();
  _input = std::make_unique<SdlInputTranslator>();
  // Built last, so that the services behind audio(), http() and assets() exist by the time the
  // tree is handed this host.
  _tree = std::make_unique<NodeTree>(*this);
  return true;
}

// Makes drawing use logical window units on high-density displays. A 960 × 540 window with a 1920
// × 1080 output gets a scale of 2 on both axes. If any size is zero the previous scale stays,
// which also avoids dividing by zero.
void SdlShell::update_scale() {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(_renderer, &pw, &ph);
  SDL_GetWindowSize(_window, &ww, &wh);
  if (ww > 0 && wh > 0 && pw > 0 && ph > 0)
    SDL_RenderSetScale(_renderer, static_cast<float>(pw) / ww, static_cast<float>(ph) / wh);
}

bool SdlShell::draw_frame(double dt) {
  const Vec2 size = window_size();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
      update_scale();
    // The contents of render target textures are lost on these events, so the canvas has to be
    // told before it draws again.
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) _canvas->render_targets_lost();
    auto result = _input->translate(e, size);
    if (result.notification) {
      // Held input is released before the notification goes out, so the nodes that receive it no
      // longer see keys as pressed.
      if (*result.notification == AppNotification::focus_out || *result.notification == AppNotification::paused)
        _tree->input_state().release_all();  // the releases will never arrive
      _tree->notify(*result.notification);
    }
    if (result.quit) _quit = true;  // the close is neither delayed nor refused
    for (auto& ev : result.events) _tree->dispatch_input(ev);
  }
  // Input has been dispatched by now, so this step already reacts to it, and the drawing below
  // shows the state after it.
  _tree->process_frame(dt);
  _audio->update();
  _http->poll();
  _canvas->begin_frame(Color::black());
  _tree->draw(*_canvas);
  if (after_draw) after_draw(*_canvas);
  // Read at the end so that a request_quit() made while the tree was processing also counts in
  // this frame.
  return !_quit;
}

bool SdlShell::run_frame(double dt) {
  const bool go_on = draw_frame(dt);
  // Presents even when the frame asked to stop, so the last picture drawn is shown.
  SDL_RenderPresent(_renderer);
  return go_on;
}

bool SdlShell::save_screenshot(const std::filesystem::path& file) {
  // Present has swapped the picture away on some renderers: draw it once more first.
  _canvas->begin_frame(Color::black());
  _tree->draw(*_canvas);
  if (after_draw) after_draw(*_canvas);
  return write_drawn_frame(file);
}

// Reads back whatever the renderer holds now, so it has to run after drawing and before the next
// present.
bool SdlShell::write_drawn_frame(const std::filesystem::path& file) {
  std::string reason;
  if (save_png(_canvas->read_pixels(nullptr), file, &reason)) return true;
  log_screenshot_failure(file, reason);
  return false;
}

void SdlShell::log_screenshot_failure(const std::filesystem::path& file, const std::string& reason) {
  Log::error("screenshot could not be written: " + file.string() + ": " + reason);
}

int SdlShell::run() {
  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  // Frames count from 1, so 0 matches none and means no screenshot. A requested frame of 0 or less
  // is raised to 1.
  const int shot_frame = _options.screenshot.empty() ? 0 : std::max(1, _options.screenshot_frames);
  for (int frame = 1;; ++frame) {
    const Uint64 now = SDL_GetPerformanceCounter();
    // The first frame has no earlier one to measure from and takes a nominal 1/60 second; later
    // ones use the measured time between loop starts.
    const double dt = frame == 1 ? 1.0 / 60 : static_cast<double>(now - last) / freq;
    last = now;
    if (frame == shot_frame) {
      // Read before present, which may swap the picture away; it needs no second drawing.
      draw_frame(dt);
      // The picture encodes on another thread while the scene is taken down.
      auto written = std::async(std::launch::async, [img = _canvas->read_pixels(nullptr), file = _options.screenshot] {
        std::string reason;
        return save_png(img, file, &reason) ? std::string() : reason;
      });
      // The pixels were copied into the task by its capture, on this thread, so the renderer can
      // be destroyed while the PNG is being encoded. From here on the tree and the services are
      // gone.
      close_scene();
      // Waits for the encoding thread; an empty string stands for success.
      const std::string reason = written.get();
      if (reason.empty()) return 0;
      log_screenshot_failure(_options.screenshot, reason);
      return 1;
    }
    if (!run_frame(dt)) break;
    // No vsync to pace a headless loop; a screenshot run has no one watching, so it runs flat out.
    if (_headless && _options.screenshot.empty()) SDL_Delay(16);
  }
  return 0;
}

// Logical size, the unit events and layout use; on a high-density display it is smaller than
// window_pixel_size(). Without a window it answers with the size from the options.
Vec2 SdlShell::window_size() const {
  int w = _options.width, h = _options.height;
  if (_window) SDL_GetWindowSize(_window, &w, &h);
  return {static_cast<double>(w), static_cast<double>(h)};
}

Vec2 SdlShell::window_pixel_size() const {
  int w = _options.width, h = _options.height;
  if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
  return {static_cast<double>(w), static_cast<double>(h)};
}

// SDL 2 reports no safe area: the whole window is safe.
Rect2 SdlShell::safe_area() const { return Rect2({0, 0}, window_pixel_size()); }

bool SdlShell::has_touch_screen() const { return SDL_GetNumTouchDevices() > 0 || is_mobile(); }

bool SdlShell::is_mobile() const {
  const auto os = os_name();
  return os == "android" || os == "ios";
}

void SdlShell::vibrate(int duration_ms, double strength) {
  if (!is_mobile() || duration_ms <= 0) return;
  if (!SDL_WasInit(SDL_INIT_HAPTIC)) SDL_InitSubSystem(SDL_INIT_HAPTIC);
  // Opened once, on the first call that gets this far, and kept for the whole process. If no
  // device is present then, later calls stay silent.
  static SDL_Haptic* haptic = SDL_NumHaptics() > 0 ? SDL_HapticOpen(0) : nullptr;
  if (!haptic || SDL_HapticRumbleInit(haptic) != 0) return;
  SDL_HapticRumblePlay(haptic, static_cast<float>(std::clamp(strength, 0.0, 1.0)), static_cast<Uint32>(duration_ms));
}

// The system clipboard wins whenever it holds text; otherwise the last text set through this shell
// is returned, or an empty string if there was none.
std::string SdlShell::clipboard_text() {
  if (SDL_HasClipboardText()) {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    if (!out.empty()) return out;
  }
  return _clipboard_fallback;
}

bool SdlShell::has_clipboard() const { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool SdlShell::set_clipboard_text(const std::string& text) {
  if (!has_clipboard()) return false;
  _clipboard_fallback = text;  // drivers without a clipboard still copy within the run
  return SDL_SetClipboardText(text.c_str()) == 0;
}

std::optional<std::string> SdlShell::environment(std::string_view name) const {
  // A string_view need not end in a zero byte, which getenv() requires, hence the temporary
  // string. A variable set to nothing gives an empty string, not nullopt.
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::filesystem::path SdlShell::user_data_dir() const {
  // One user directory per process: the shell answers the same one the saves use.
  std::filesystem::path out = _options.user_dir.empty() ? loamridge::user_data_dir() : _options.user_dir;
  // A failure to create the folder is ignored here, so the returned path may not exist. The
  // loamridge:: qualifier above is needed because the unqualified name would call this method
  // again.
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  return out;
}

// These three dereference their pointers unchecked, so they are valid only between a successful
// init() and close_scene().
AudioBackend& SdlShell::audio() { return *_audio; }
HttpClient& SdlShell::http() { return *_http; }
AssetStore& SdlShell::assets() { return *_assets; }

}  // namespace loamridge
