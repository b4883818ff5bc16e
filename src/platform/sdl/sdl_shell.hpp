// The application shell: the window, the frame loop (events, first-chance hook, input,
// process, draw, present), the host services over SDL, and the one-frame screenshot.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/host.hpp"
#include "platform/node.hpp"
#include "platform/project_settings.hpp"

struct SDL_Window;
struct SDL_Renderer;

namespace loamridge {

class SdlCanvas;
class SdlAssetStore;
class SdlInputTranslator;
class OpenAlAudio;
class CurlHttpClient;

struct ShellOptions {
  std::string title = "Loamridge";
  int width = 960;
  int height = 540;
  std::filesystem::path data_root;  // holds content/ and assets/
  std::filesystem::path user_dir;   // empty: the system's per-user data folder
  std::filesystem::path screenshot;  // non-empty: render, save this PNG, exit
  // The frame the picture is taken of; later frames differ only by the clock's tint and idle motion.
  int screenshot_frames = 1;
  bool software_renderer = false;    // forced on under the dummy video driver
  bool vsync = true;
};

class SdlShell : public Host {
 public:
  explicit SdlShell(ShellOptions options);
  ~SdlShell() override;
  SdlShell(const SdlShell&) = delete;
  SdlShell& operator=(const SdlShell&) = delete;

  // Starts SDL and opens the window; false (with a logged error) when that fails.
  bool init();
  NodeTree& tree() { return *_tree; }
  SdlCanvas& canvas() { return *_canvas; }
  SDL_Window* window() const { return _window; }

  // Runs frames until quit (or, with a screenshot asked for, until it is written, the scene
  // closed by then: the tree is gone). Returns the process exit code.
  int run();
  // One frame of `dt` seconds; false once the shell should stop.
  bool run_frame(double dt);
  // Draws the current picture again and writes it as a PNG; false (logged) when it cannot be.
  bool save_screenshot(const std::filesystem::path& file);
  // Called after the tree drew and before present (the placeholder frame uses it).
  std::function<void(SdlCanvas&)> after_draw;

  // Host
  Vec2 window_size() const override;
  Vec2 window_pixel_size() const override;
  Rect2 safe_area() const override;
  bool has_touch_screen() const override;
  bool is_mobile() const override;
  bool is_headless() const override { return _headless; }
  void vibrate(int duration_ms, double strength) override;
  std::string clipboard_text() override;
  bool has_clipboard() const override;
  bool set_clipboard_text(const std::string& text) override;
  std::optional<std::string> environment(std::string_view name) const override;
  void request_quit() override { _quit = true; }
  bool quit_requested() const override { return _quit; }
  AudioBackend& audio() override;
  HttpClient& http() override;
  AssetStore& assets() override;
  std::filesystem::path user_data_dir() const override;
  std::string project_setting(std::string_view key) const override { return _settings.text(key); }
  std::string default_font_path() const;

 private:
  void update_scale();
  // A frame's events, process and drawing, not yet presented.
  bool draw_frame(double dt);
  bool write_drawn_frame(const std::filesystem::path& file);
  static void log_screenshot_failure(const std::filesystem::path& file, const std::string& reason);
  // The tree, every texture, the renderer and the window; SDL itself stays up.
  void close_scene();
  ShellOptions _options;
  ProjectSettings _settings;
  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  bool _sdl_started = false;
  bool _headless = true;
  bool _quit = false;
  std::string _clipboard_fallback;
  std::unique_ptr<OpenAlAudio> _audio;
  std::unique_ptr<CurlHttpClient> _http;
  std::unique_ptr<SdlAssetStore> _assets;
  std::unique_ptr<SdlCanvas> _canvas;
  std::unique_ptr<SdlInputTranslator> _input;
  std::unique_ptr<NodeTree> _tree;
};

}  // namespace loamridge
