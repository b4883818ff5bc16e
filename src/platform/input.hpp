// Input events, the named input actions with their default keys, and the held state.
// Events are our own types; the SDL shell translates into them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"

namespace loamridge {

enum class Key : std::uint16_t {
  unknown = 0,
  a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
  num_0, num_1, num_2, num_3, num_4, num_5, num_6, num_7, num_8, num_9,
  space, enter, kp_enter, escape, tab, backspace, del,
  up, down, left, right, page_up, page_down, home, end,
  shift, ctrl, alt,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};

// The key's lower-case name ("a", "space", "enter", "up", ...), "unknown" for none.
std::string_view key_name(Key key);

enum class MouseButton : std::uint8_t { none = 0, left = 1, middle = 2, right = 3, wheel_up = 4, wheel_down = 5 };

enum class InputEventType : std::uint8_t {
  key,           // key, pressed, echo
  mouse_button,  // button, pressed, position (wheel steps come as wheel_up / wheel_down presses)
  mouse_motion,  // position, relative
  touch,         // touch_index, pressed, position
  touch_drag,    // touch_index, position, relative
  action,        // action, pressed: a synthetic press of a named action
};

struct InputEvent {
  InputEventType type = InputEventType::key;
  bool pressed = false;
  bool echo = false;  // an automatic key repeat
  Key key = Key::unknown;
  MouseButton button = MouseButton::none;
  int touch_index = -1;
  Vec2 position;  // window coordinates, in the game's logical pixels
  Vec2 relative;
  std::string action;
  // Set by whoever consumes the event; later receivers never see it.
  bool handled = false;

  void set_handled() { handled = true; }

  static InputEvent key_event(Key key, bool pressed, bool echo = false);
  static InputEvent mouse_button_event(MouseButton button, bool pressed, Vec2 position);
  static InputEvent mouse_motion_event(Vec2 position, Vec2 relative = {});
  static InputEvent touch_event(int index, bool pressed, Vec2 position);
  static InputEvent touch_drag_event(int index, Vec2 position, Vec2 relative = {});
  static InputEvent action_event(std::string action, bool pressed = true);

  bool is_key_press(Key k) const { return type == InputEventType::key && pressed && !echo && key == k; }
  // A touch press or a press of the left mouse button: what screens count as a pointer press.
  bool is_pointer_press() const {
    return pressed && (type == InputEventType::touch ||
                       (type == InputEventType::mouse_button && button == MouseButton::left));
  }
};

// The action names shared by the hero, the controller and the screens.
namespace Actions {
inline constexpr std::string_view MOVE_UP = "move_up";
inline constexpr std::string_view MOVE_DOWN = "move_down";
inline constexpr std::string_view MOVE_LEFT = "move_left";
inline constexpr std::string_view MOVE_RIGHT = "move_right";
inline constexpr std::string_view USE = "use";
inline constexpr std::string_view INTERACT = "interact";
inline constexpr std::string_view SNIFF = "sniff";
inline constexpr std::string_view BAG = "bag";
inline constexpr std::string_view JOURNAL = "journal";
inline constexpr std::string_view CONFIRM = "confirm";
inline constexpr std::string_view CANCEL = "cancel";
}  // namespace Actions

namespace InputActions {
// Hotbar slots 0 to 4.
inline constexpr std::array<std::string_view, 5> SLOTS = {"slot_1", "slot_2", "slot_3", "slot_4", "slot_5"};
// A key press that is not an automatic repeat, or a pressed action event.
bool is_discrete_press(const InputEvent& event);
}  // namespace InputActions

// Which keys raise which actions. Starts with the game's default bindings.
class InputMap {
 public:
  InputMap();  // the defaults below
  static InputMap empty();

  // Every action name the game knows, in a fixed order.
  static const std::vector<std::string>& action_names();
  // The default keys of an action (empty for an unknown name).
  static std::vector<Key> default_keys(std::string_view action);

  void bind(std::string_view action, Key key);
  void clear(std::string_view action);
  const std::vector<Key>& keys_for(std::string_view action) const;
  bool has_action(std::string_view action) const;

  // The event belongs to the action: one of its keys (pressed or released), or an action
  // event of that name.
  bool event_is_action(const InputEvent& event, std::string_view action) const;
  // A press of the action; echoes count only when allowed.
  bool is_action_pressed(const InputEvent& event, std::string_view action, bool allow_echo = false) const;
  bool is_action_released(const InputEvent& event, std::string_view action) const;

 private:
  struct Tag {};
  explicit InputMap(Tag) {}
  std::map<std::string, std::vector<Key>, std::less<>> _bindings;
};

// What is held down right now. The tree feeds it every event before anyone else sees it.
class InputState {
 public:
  void feed(const InputEvent& event);
  // Lose everything held (focus loss: the releases will never come).
  void release_all();

  bool is_key_held(Key key) const { return _keys.count(key) > 0; }
  bool is_action_held(const InputMap& map, std::string_view action) const;
  // 1.0 while held, else 0.0.
  double action_strength(const InputMap& map, std::string_view action) const;
  // (right − left, down − up) from four actions, no longer than 1.
  Vec2 vector(const InputMap& map, std::string_view left, std::string_view right, std::string_view up,
              std::string_view down) const;
  Vec2 pointer_position() const { return _pointer; }

 private:
  std::set<Key> _keys;
  std::set<std::string, std::less<>> _actions;  // held synthetic actions
  Vec2 _pointer;
};

}  // namespace loamridge
