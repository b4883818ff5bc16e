/*
 * Parses script text into typed steps, then plays those steps into the caller's callbacks. Parsing
 * is all or nothing: the first bad line sets the error and drops the steps already read, so a
 * faulty script never half runs. Playing knows no tree or window; it sends events and asks the
 * sink for frames, which is how different hosts share it.
 */
#include "game/play_script.hpp"

#include <charconv>
#include <cmath>
#include <sstream>

namespace loamridge {
namespace {

bool read_number(const std::string& word, double& out) {
  if (word.empty()) return false;
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, out);
  // The whole word must be the number: "1.5" passes and "1.5s" does not. from_chars also accepts
  // "inf" and "nan", so the finite test turns those away.
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

Key key_from_name(std::string_view name) {
  // The scan stops at f12, so a key placed after it in the enum cannot be named in a script until
  // this bound moves.
  for (int k = 1; k <= static_cast<int>(Key::f12); ++k)
    if (key_name(static_cast<Key>(k)) == name) return static_cast<Key>(k);
  return Key::unknown;
}

ParsedScript parse_play_script(std::string_view text) {
  ParsedScript out;
  std::istringstream in{std::string(text)};
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    // Counted before blank and comment lines are skipped, so an error names the line as an editor
    // shows it.
    ++line;
    // A '#' cuts the line wherever it stands, even inside a word, so no value can contain one.
    if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    // Only records the failure; the caller must still return out, or later lines would add steps
    // again.
    const auto fail = [&](const std::string& why) {
      out.error = "script line " + std::to_string(line) + ": " + why;
      out.steps.clear();
    };
    ScriptStep step;
    step.line = line;
    const std::string& verb = w[0];
    // Counts the values after the verb: "hold x 2" has three words and passes want(2). It has to
    // run before w[1] or w[2] is read, which the || chains below rely on.
    const auto want = [&](std::size_t n) {
      if (w.size() == n + 1) return true;
      fail("'" + verb + "' takes " + std::to_string(n) + (n == 1 ? " value" : " values"));
      return false;
    };
    const auto key_at = [&](std::size_t i) {
      step.key = key_from_name(w[i]);
      if (step.key == Key::unknown) fail("unknown key '" + w[i] + "'");
      return step.key != Key::unknown;
    };
    const auto seconds_at = [&](std::size_t i) {
      // Both ends are allowed; 3600 seconds is 216000 frames, the longest a single step can run.
      if (!read_number(w[i], step.seconds) || step.seconds < 0 || step.seconds > 3600) {
        fail("'" + w[i] + "' is not a number of seconds from 0 to 3600");
        return false;
      }
      return true;
    };
    if (verb == "wait") {
      step.kind = ScriptStep::Kind::wait;
      if (!want(1) || !seconds_at(1)) return out;
    } else if (verb == "press" || verb == "down" || verb == "up") {
      step.kind = verb == "press" ? ScriptStep::Kind::press : verb == "down" ? ScriptStep::Kind::down : ScriptStep::Kind::up;
      if (!want(1) || !key_at(1)) return out;
    } else if (verb == "hold") {
      step.kind = ScriptStep::Kind::hold;
      if (!want(2) || !key_at(1) || !seconds_at(2)) return out;
    } else if (verb == "action") {
      step.kind = ScriptStep::Kind::action;
      if (!want(1)) return out;
      step.text = w[1];
    } else if (verb == "tap" || verb == "click") {
      step.kind = verb == "tap" ? ScriptStep::Kind::tap : ScriptStep::Kind::click;
      if (!want(2)) return out;
      // Any finite pair is taken, negative or outside the window too.
      if (!read_number(w[1], step.point.x) || !read_number(w[2], step.point.y)) {
        fail("'" + verb + "' takes two numbers");
        return out;
      }
    } else if (verb == "wheel") {
      step.kind = ScriptStep::Kind::wheel;
      if (!want(1)) return out;
      if (w[1] == "up") step.wheel = -1;
      else if (w[1] == "down") step.wheel = 1;
      else {
        fail("'wheel' takes up or down");
        return out;
      }
    } else if (verb == "notify") {
      step.kind = ScriptStep::Kind::notify;
      if (!want(1)) return out;
      const std::string& n = w[1];
      if (n == "paused") step.note = AppNotification::paused;
      else if (n == "resumed") step.note = AppNotification::resumed;
      else if (n == "focus_in") step.note = AppNotification::focus_in;
      else if (n == "focus_out") step.note = AppNotification::focus_out;
      else if (n == "close") step.note = AppNotification::close_request;
      else {
        fail("unknown notification '" + n + "'");
        return out;
      }
    } else if (verb == "shot") {
      step.kind = ScriptStep::Kind::shot;
      if (!want(1)) return out;
      step.text = w[1];
    } else {
      fail("unknown step '" + verb + "'");
      return out;
    }
    out.steps.push_back(std::move(step));
  }
  // Empty or comment-only text ends here with no steps and no error, so ok() is true.
  return out;
}

// sink.frame is called without a check, so it must be set; input, notify and shot may be left
// empty and are then skipped.
void play_steps(const std::vector<ScriptStep>& steps, const StepSink& sink) {
  const auto send = [&](InputEvent e) {
    if (sink.input) sink.input(e);
  };
  const auto frames = [&](double seconds) {
    // Rounds to the nearest frame: 0.5 s is 30 frames, and 0.008 s is none.
    const long n = std::lround(seconds / PLAY_STEP);
    for (long i = 0; i < n; ++i) sink.frame();
  };
  for (const ScriptStep& s : steps) {
    switch (s.kind) {
      case ScriptStep::Kind::wait: frames(s.seconds); break;
      case ScriptStep::Kind::press:
        send(InputEvent::key_event(s.key, true));
        // The frame between down and up lets the game see the key held; without it both events
        // would land before the same frame.
        sink.frame();
        send(InputEvent::key_event(s.key, false));
        sink.frame();
        break;
      // down and up run no frame of their own, so several in a row take effect together at the
      // next frame.
      case ScriptStep::Kind::down: send(InputEvent::key_event(s.key, true)); break;
      case ScriptStep::Kind::up: send(InputEvent::key_event(s.key, false)); break;
      case ScriptStep::Kind::hold:
        send(InputEvent::key_event(s.key, true));
        // "hold x 1" runs 60 frames with the key down and one after release. With 0 seconds, down
        // and up arrive with no frame between.
        frames(s.seconds);
        send(InputEvent::key_event(s.key, false));
        sink.frame();
        break;
      case ScriptStep::Kind::action:
        send(InputEvent::action_event(s.text, true));
        sink.frame();
        send(InputEvent::action_event(s.text, false));
        sink.frame();
        break;
      case ScriptStep::Kind::tap:
        send(InputEvent::touch_event(0, true, s.point));
        sink.frame();
        send(InputEvent::touch_event(0, false, s.point));
        sink.frame();
        break;
      case ScriptStep::Kind::click:
        send(InputEvent::mouse_button_event(MouseButton::left, true, s.point));
        sink.frame();
        send(InputEvent::mouse_button_event(MouseButton::left, false, s.point));
        sink.frame();
        break;
      case ScriptStep::Kind::wheel:
        // A wheel turn is a single pressed event with no release, sent at the default point.
        send(InputEvent::mouse_button_event(s.wheel < 0 ? MouseButton::wheel_up : MouseButton::wheel_down, true, {}));
        sink.frame();
        break;
      case ScriptStep::Kind::notify:
        if (sink.notify) sink.notify(s.note);
        break;
      case ScriptStep::Kind::shot:
        // No frame runs first, so the shot is asked for in the state the previous step left.
        if (sink.shot) sink.shot(s.text);
        break;
    }
  }
}

}  // namespace loamridge
