// Played steps, one a line: waits, keys, actions, taps, clicks, wheel turns, application
// notifications and screenshots. The headless driver and the real window play the same steps
// at the same fixed 1/60 s step, so a script runs the same way in both.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "platform/input.hpp"
#include "platform/node.hpp"

namespace loamridge {

inline constexpr double PLAY_STEP = 1.0 / 60.0;

struct ScriptStep {
  enum class Kind { wait, press, down, up, hold, action, tap, click, wheel, notify, shot };
  Kind kind = Kind::wait;
  int line = 0;
  double seconds = 0.0;
  Key key = Key::unknown;
  std::string text;  // the action's name, the shot's file
  Vec2 point;
  int wheel = 0;     // -1 up, +1 down
  AppNotification note = AppNotification::paused;
};

struct ParsedScript {
  std::vector<ScriptStep> steps;
  std::string error;  // "script line N: ..." when a line is bad
  bool ok() const { return error.empty(); }
};

ParsedScript parse_play_script(std::string_view text);

// The key with this `key_name`, unknown when none has it.
Key key_from_name(std::string_view name);

// Where played steps land: input events, notifications, one fixed frame, a screenshot.
struct StepSink {
  std::function<void(InputEvent&)> input;
  std::function<void(AppNotification)> notify;
  std::function<void()> frame;
  std::function<void(const std::string&)> shot;
};

// Plays the steps in order; a press or a tap spans two frames, a wait its frames rounded.
void play_steps(const std::vector<ScriptStep>& steps, const StepSink& sink);

}  // namespace loamridge
