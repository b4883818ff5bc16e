/*
 * Turns input events into named actions. InputMap holds which keys stand for which action and
 * judges single events; InputState is fed the events and remembers what is down, then consults a
 * map passed to each query. Events that carry an action name directly bypass the key bindings in
 * both.
 */
#include "platform/input.hpp"

#include <algorithm>

namespace loamridge {

std::string_view key_name(Key key) {
  static constexpr std::string_view letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                                 "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
  static constexpr std::string_view digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  const auto k = static_cast<int>(key);
  // Letters, digits and function keys are indexed by their distance from the first of the run, so
  // num_3 reads digits[3]. Those enumerators must stay consecutive and in table order.
  if (key >= Key::a && key <= Key::z) return letters[k - static_cast<int>(Key::a)];
  if (key >= Key::num_0 && key <= Key::num_9) return digits[k - static_cast<int>(Key::num_0)];
  switch (key) {
    case Key::space: return "space";
    case Key::enter: return "enter";
    case Key::kp_enter: return "kp_enter";
    case Key::escape: return "escape";
    case Key::tab: return "tab";
    case Key::backspace: return "backspace";
    case Key::del: return "delete";
    case Key::up: return "up";
    case Key::down: return "down";
    case Key::left: return "left";
    case Key::right: return "right";
    case Key::page_up: return "page_up";
    case Key::page_down: return "page_down";
    case Key::home: return "home";
    case Key::end: return "end";
    case Key::shift: return "shift";
    case Key::ctrl: return "ctrl";
    case Key::alt: return "alt";
    default: break;
  }
  if (key >= Key::f1 && key <= Key::f12) {
    static constexpr std::string_view fkeys[] = {"f1", "f2", "f3", "f4", "f5", "f6",
                                                 "f7", "f8", "f9", "f10", "f11", "f12"};
    return fkeys[k - static_cast<int>(Key::f1)];
  }
  return "unknown";
}

InputEvent InputEvent::key_event(Key key, bool pressed, bool echo) {
  InputEvent e;
  e.type = InputEventType::key;
  e.key = key;
  e.pressed = pressed;
  // A release never counts as an echo, whatever the caller passes.
  e.echo = pressed && echo;
  return e;
}

InputEvent InputEvent::mouse_button_event(MouseButton button, bool pressed, Vec2 position) {
  InputEvent e;
  e.type = InputEventType::mouse_button;
  e.button = button;
  e.pressed = pressed;
  e.position = position;
  return e;
}

InputEvent InputEvent::mouse_motion_event(Vec2 position, Vec2 relative) {
  InputEvent e;
  e.type = InputEventType::mouse_motion;
  e.position = position;
  e.relative = relative;
  return e;
}

InputEvent InputEvent::touch_event(int index, bool pressed, Vec2 position) {
  InputEvent e;
  e.type = InputEventType::touch;
  e.touch_index = index;
  e.pressed = pressed;
  e.position = position;
  return e;
}

InputEvent InputEvent::touch_drag_event(int index, Vec2 position, Vec2 relative) {
  InputEvent e;
  e.type = InputEventType::touch_drag;
  e.touch_index = index;
  e.position = position;
  e.relative = relative;
  return e;
}

InputEvent InputEvent::action_event(std::string action, bool pressed) {
  InputEvent e;
  e.type = InputEventType::action;
  e.action = std::move(action);
  e.pressed = pressed;
  return e;
}

// Accepts any key, bound or not, but only its first press; pointer and touch events never qualify.
bool InputActions::is_discrete_press(const InputEvent& event) {
  if (event.type == InputEventType::key) return event.pressed && !event.echo;
  if (event.type == InputEventType::action) return event.pressed;
  return false;
}

namespace {

// The keys the player's texts name: c or space to use, x to talk, q to sniff, 1 to 5 for
// the slots, Esc to cancel, Enter to confirm; arrows or WASD to walk.
const std::vector<std::pair<std::string, std::vector<Key>>>& defaults() {
  // A list of pairs rather than a map, so that action_names() can report the actions in this
  // order.
  static const std::vector<std::pair<std::string, std::vector<Key>>> table = {
      {"move_up", {Key::w, Key::up}},
      {"move_down", {Key::s, Key::down}},
      {"move_left", {Key::a, Key::left}},
      {"move_right", {Key::d, Key::right}},
      {"use", {Key::c, Key::space}},
      {"interact", {Key::x}},
      {"sniff", {Key::q}},
      {"bag", {Key::b, Key::i}},
      {"journal", {Key::j, Key::tab}},
      {"confirm", {Key::enter, Key::kp_enter}},
      {"cancel", {Key::escape}},
      {"slot_1", {Key::num_1}},
      {"slot_2", {Key::num_2}},
      {"slot_3", {Key::num_3}},
      {"slot_4", {Key::num_4}},
      {"slot_5", {Key::num_5}},
  };
  return table;
}

const std::vector<Key>& no_keys() {
  // Static, so that keys_for() can return a reference that outlives the call.
  static const std::vector<Key> none;
  return none;
}

}  // namespace

InputMap::InputMap() {
  for (const auto& [name, keys] : defaults()) _bindings[name] = keys;
}

// Keeps the default actions but gives them no keys, so has_action() still knows them and bind()
// can fill them in.
InputMap InputMap::empty() {
  InputMap map{Tag{}};
  for (const auto& [name, keys] : defaults()) map._bindings[name] = {};
  return map;
}

// Built once from the default table; actions added later through bind() do not appear here.
const std::vector<std::string>& InputMap::action_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& entry : defaults()) out.push_back(entry.first);
    return out;
  }();
  return names;
}

std::vector<Key> InputMap::default_keys(std::string_view action) {
  for (const auto& [name, keys] : defaults())
    if (name == action) return keys;
  return {};
}

// Creates an action that does not exist yet; binding the same key twice leaves one entry.
void InputMap::bind(std::string_view action, Key key) {
  auto& keys = _bindings[std::string(action)];
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

// The action itself stays, so has_action() remains true afterwards.
void InputMap::clear(std::string_view action) {
  auto it = _bindings.find(action);
  if (it != _bindings.end()) it->second.clear();
}

// Refers to the map's own list, so a later bind() or clear() of that action changes what the
// caller sees. An unknown action gives an empty list.
const std::vector<Key>& InputMap::keys_for(std::string_view action) const {
  auto it = _bindings.find(action);
  return it == _bindings.end() ? no_keys() : it->second;
}

bool InputMap::has_action(std::string_view action) const { return _bindings.find(action) != _bindings.end(); }

bool InputMap::event_is_action(const InputEvent& event, std::string_view action) const {
  // A named action matches by name alone, even when the map has no such action or no keys for it.
  if (event.type == InputEventType::action) return event.action == action;
  // Key::unknown matches nothing, even if it was bound.
  if (event.type != InputEventType::key || event.key == Key::unknown) return false;
  const auto& keys = keys_for(action);
  return std::find(keys.begin(), keys.end(), event.key) != keys.end();
}

// Echoes are refused unless allow_echo is set, so a held key triggers an action once.
bool InputMap::is_action_pressed(const InputEvent& event, std::string_view action, bool allow_echo) const {
  if (!event.pressed || (event.echo && !allow_echo)) return false;
  return event_is_action(event, action);
}

bool InputMap::is_action_released(const InputEvent& event, std::string_view action) const {
  return !event.pressed && event_is_action(event, action);
}

// Keys are stored as keys, not as actions, so one held key can serve several actions and a changed
// binding applies at once. Touch events change nothing here.
void InputState::feed(const InputEvent& event) {
  switch (event.type) {
    case InputEventType::key:
      if (event.key == Key::unknown) break;
      if (event.pressed) _keys.insert(event.key);
      else _keys.erase(event.key);
      break;
    case InputEventType::action:
      if (event.pressed) _actions.insert(event.action);
      else _actions.erase(event.action);
      break;
    case InputEventType::mouse_button:
    case InputEventType::mouse_motion:
      _pointer = event.position;
      break;
    default:
      break;
  }
}

// For when releases may not arrive: a key otherwise counts as held until its release is fed. The
// pointer position is kept.
void InputState::release_all() {
  _keys.clear();
  _actions.clear();
}

// One source is enough: with W and Up both down, letting go of W leaves move_up held.
bool InputState::is_action_held(const InputMap& map, std::string_view action) const {
  if (_actions.find(action) != _actions.end()) return true;
  for (Key key : map.keys_for(action))
    if (_keys.count(key)) return true;
  return false;
}

double InputState::action_strength(const InputMap& map, std::string_view action) const {
  return is_action_held(map, action) ? 1.0 : 0.0;
}

Vec2 InputState::vector(const InputMap& map, std::string_view left, std::string_view right, std::string_view up,
                        std::string_view down) const {
  // Opposite directions cancel to 0, and y is positive for down, as on screen.
  const Vec2 v{action_strength(map, right) - action_strength(map, left),
               action_strength(map, down) - action_strength(map, up)};
  // Keeps diagonals no faster than straight movement: right and down together give (1, 1),
  // shortened to about (0.707, 0.707).
  return v.limit_length(1.0);
}

}  // namespace loamridge
