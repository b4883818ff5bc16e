// The real game played headless: the controller, its screens and the world on a fake host,
// stepped at a fixed 1/60 s with the platform's monotonic clock following the driver's, so a
// run is the same every time. Tests read the live record, the saved file, the last frame's
// drawing, any node and the sounds played.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game_controller.hpp"
#include "game/play_script.hpp"
#include "platform/host.hpp"
#include "platform/node.hpp"
#include "platform/recording_canvas.hpp"
#include "platform/storage.hpp"

namespace loamridge {

struct PlayDriverOptions {
  const ContentDb* content = nullptr;  // shared by a suite; else loaded from data_root
  std::filesystem::path data_root;
  std::shared_ptr<MemoryStorage> storage;  // saves land here; a fresh one when null
  std::string dev_map;
  bool touch_screen = false;
  // The hero's tool art counts as present, so strokes animate and act at their contact frame.
  bool tool_art = true;
  Vec2 window{960, 540};
};

class PlayDriver {
 public:
  explicit PlayDriver(PlayDriverOptions options = {});
  ~PlayDriver();

  void frame();
  void wait(double seconds);
  void key_down(Key key);
  void key_up(Key key);
  void press(Key key);
  // Presses TALK until no dialogue is open (a new farm's intro, say); the presses it took.
  int finish_dialogue();
  void action(const std::string& name);
  void tap(Vec2 point);
  void click(Vec2 point);
  void wheel(int direction);
  void notify(AppNotification what);
  // Plays a script; the parse error, or "" when it ran.
  std::string run_script(std::string_view text);
  void send(InputEvent event);

  GameController& controller() { return *_controller; }
  GameState& game() { return *_controller->game(); }
  Json& record() { return _controller->game()->data; }
  MemoryStorage& storage() { return *_storage; }
  const std::shared_ptr<MemoryStorage>& storage_ptr() const { return _storage; }
  // The main save file's bytes, if any.
  std::optional<std::string> saved_file() const;
  // How many times the main save file was written.
  int save_writes() const;
  const RecordingCanvas& last_frame() const { return _canvas; }
  Node* node(std::string_view path) { return _controller->get_node(path); }
  // The sounds played, by name, in order.
  std::vector<std::string> sounds() const;
  FakeHost& host() { return _host; }
  NodeTree& tree() { return *_tree; }
  std::int64_t now_ms() const { return _now_ms; }

 private:
  PlayDriverOptions _options;
  FakeHost _host;
  std::unique_ptr<NodeTree> _tree;
  RecordingCanvas _canvas;
  std::shared_ptr<MemoryStorage> _storage;
  GameController* _controller = nullptr;
  std::int64_t _frames = 0;
  std::int64_t _now_ms = 0;
};

}  // namespace loamridge
