// What the game needs of the machine it runs on, beyond drawing: the window and display,
// touch and vibration, the clipboard, the environment, sound, HTTP and the game's files.
// SdlHost serves it for real; FakeHost for tests.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.hpp"
#include "platform/audio.hpp"
#include "platform/geometry.hpp"
#include "platform/http.hpp"

namespace loamridge {

class Host {
 public:
  virtual ~Host() = default;

  // The window in the game's logical pixels, and in device pixels.
  virtual Vec2 window_size() const = 0;
  virtual Vec2 window_pixel_size() const = 0;
  // The display's safe area in device pixels, within the window; the whole window when the
  // system reports none.
  virtual Rect2 safe_area() const = 0;

  virtual bool has_touch_screen() const = 0;
  virtual bool is_mobile() const = 0;
  // No display: the dummy video driver, or no window could be made.
  virtual bool is_headless() const = 0;
  virtual bool is_editor() const { return false; }

  // Best effort; nothing happens where the device cannot vibrate.
  virtual void vibrate(int duration_ms, double strength) = 0;
  // Whether the device offers a system clipboard at all.
  virtual bool has_clipboard() const = 0;
  virtual std::string clipboard_text() = 0;
  // False when the system did not take the text.
  virtual bool set_clipboard_text(const std::string& text) = 0;
  virtual std::optional<std::string> environment(std::string_view name) const = 0;

  // Ends the frame loop after the current frame.
  virtual void request_quit() = 0;
  virtual bool quit_requested() const = 0;

  // A project setting as text ("loamridge/telemetry/endpoint", "application/config/version");
  // empty when unset.
  virtual std::string project_setting(std::string_view key) const = 0;

  // Where the player's own files (the saved game) live; it exists.
  virtual std::filesystem::path user_data_dir() const = 0;

  virtual AudioBackend& audio() = 0;
  virtual HttpClient& http() = 0;
  virtual AssetStore& assets() = 0;
};

// A host without a machine behind it: everything in memory, everything recorded.
class FakeHost : public Host {
 public:
  Vec2 size{960, 540};
  Vec2 pixel_size{960, 540};
  Rect2 safe{0, 0, 0, 0};  // empty: the whole window
  bool touch_screen = false;
  bool mobile = false;
  bool headless = true;
  std::string clipboard;
  bool clipboard_present = true;
  bool clipboard_takes_text = true;
  std::map<std::string, std::string, std::less<>> env;
  struct Vibration {
    int duration_ms;
    double strength;
  };
  std::vector<Vibration> vibrations;
  bool quit = false;
  std::filesystem::path user_dir = std::filesystem::temp_directory_path();
  FakeAudioBackend fake_audio;
  FakeHttpClient fake_http;
  MemoryAssetStore memory_assets;

  Vec2 window_size() const override { return size; }
  Vec2 window_pixel_size() const override { return pixel_size; }
  Rect2 safe_area() const override { return safe.has_area() ? safe : Rect2({0, 0}, pixel_size); }
  bool has_touch_screen() const override { return touch_screen; }
  bool is_mobile() const override { return mobile; }
  bool is_headless() const override { return headless; }
  void vibrate(int duration_ms, double strength) override { vibrations.push_back({duration_ms, strength}); }
  std::string clipboard_text() override { return clipboard; }
  bool has_clipboard() const override { return clipboard_present; }
  bool set_clipboard_text(const std::string& text) override {
    if (!clipboard_present || !clipboard_takes_text) return false;
    clipboard = text;
    return true;
  }
  std::optional<std::string> environment(std::string_view name) const override {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  }
  void request_quit() override { quit = true; }
  bool quit_requested() const override { return quit; }
  std::map<std::string, std::string, std::less<>> settings;
  std::string project_setting(std::string_view key) const override {
    auto it = settings.find(key);
    return it == settings.end() ? std::string() : it->second;
  }
  std::filesystem::path user_data_dir() const override { return user_dir; }
  AudioBackend& audio() override { return fake_audio; }
  HttpClient& http() override { return fake_http; }
  AssetStore& assets() override { return memory_assets; }
};

// The host a tree made without one uses: a FakeHost shared by the process.
Host& null_host();

}  // namespace loamridge
