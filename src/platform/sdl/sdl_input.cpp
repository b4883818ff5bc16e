/*
 * Turns SDL events into the platform's key, mouse and touch events and app notifications. Each
 * translate() call takes one SDL event and returns a Result that may hold a notification, a quit
 * flag and up to two input events. Between calls the translator remembers which finger holds which
 * index and whether a touch was seen, so events must be passed in the order they arrived.
 */
#include "platform/sdl/sdl_input.hpp"

#include <SDL.h>

namespace loamridge {

// Letters, digits and function keys are mapped by offset, so their Key values must stay
// consecutive: SDLK_c is 2 past SDLK_a and becomes Key::a + 2. Left and right modifiers merge into
// one key.
Key key_from_sdl(int code) {
  if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::a) + (code - SDLK_a));
  if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::num_0) + (code - SDLK_0));
  if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::f1) + (code - SDLK_F1));
  switch (code) {
    case SDLK_SPACE: return Key::space;
    case SDLK_RETURN: return Key::enter;
    case SDLK_KP_ENTER: return Key::kp_enter;
    case SDLK_ESCAPE: return Key::escape;
    case SDLK_AC_BACK: return Key::escape;  // the back button on handhelds
    case SDLK_TAB: return Key::tab;
    case SDLK_BACKSPACE: return Key::backspace;
    case SDLK_DELETE: return Key::del;
    case SDLK_UP: return Key::up;
    case SDLK_DOWN: return Key::down;
    case SDLK_LEFT: return Key::left;
    case SDLK_RIGHT: return Key::right;
    case SDLK_PAGEUP: return Key::page_up;
    case SDLK_PAGEDOWN: return Key::page_down;
    case SDLK_HOME: return Key::home;
    case SDLK_END: return Key::end;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Key::ctrl;
    case SDLK_LALT:
    case SDLK_RALT: return Key::alt;
    // Keypad 1 to 5 count as the digits of the main row; the other keypad digits end up as
    // unknown.
    case SDLK_KP_1: return Key::num_1;
    case SDLK_KP_2: return Key::num_2;
    case SDLK_KP_3: return Key::num_3;
    case SDLK_KP_4: return Key::num_4;
    case SDLK_KP_5: return Key::num_5;
    default: return Key::unknown;
  }
}

// Maps SDL's arbitrary finger ids to small indices. With `allocate` false an unknown finger gives
// -1 and nothing is stored.
int SdlInputTranslator::finger_index(std::int64_t finger, bool allocate) {
  auto it = _fingers.find(finger);
  if (it != _fingers.end()) return it->second;
  if (!allocate) return -1;
  // The lowest index no finger holds, so a second finger is 1 while the first stays down.
  int index = 0;
  // With fingers 0, 1 and 2 down, lifting 1 frees that index and the next finger to land takes it.
  auto taken = [&](int i) {
    for (const auto& [f, held] : _fingers)
      if (held == i) return true;
    return false;
  };
  while (taken(index)) ++index;
  _fingers[finger] = index;
  return index;
}

// `window_size` scales finger positions only; mouse positions are passed on as SDL gives them.
SdlInputTranslator::Result SdlInputTranslator::translate(const SDL_Event& e, Vec2 window_size) {
  Result out;
  switch (e.type) {
    case SDL_QUIT:
      out.notification = AppNotification::close_request;
      out.quit = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        // SDL follows the closing of the last window with SDL_QUIT, so a caller can receive
        // close_request twice.
        case SDL_WINDOWEVENT_CLOSE:
          out.notification = AppNotification::close_request;
          out.quit = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.notification = AppNotification::focus_in; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.notification = AppNotification::focus_out; break;
        default: break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND: out.notification = AppNotification::paused; break;
    case SDL_APP_DIDENTERFOREGROUND: out.notification = AppNotification::resumed; break;
    case SDL_APP_TERMINATING:
      out.notification = AppNotification::close_request;
      out.quit = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Uses the key's symbol under the current layout, not its physical place. Keys without a
      // mapping are still reported, as Key::unknown.
      const Key key = key_from_sdl(e.key.keysym.sym);
      out.events.push_back(InputEvent::key_event(key, e.type == SDL_KEYDOWN, e.key.repeat != 0));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the same touch comes as a finger event
      // Buttons other than these three produce no event.
      MouseButton b = MouseButton::none;
      if (e.button.button == SDL_BUTTON_LEFT) b = MouseButton::left;
      else if (e.button.button == SDL_BUTTON_RIGHT) b = MouseButton::right;
      else if (e.button.button == SDL_BUTTON_MIDDLE) b = MouseButton::middle;
      else break;
      out.events.push_back(InputEvent::mouse_button_event(b, e.type == SDL_MOUSEBUTTONDOWN,
                                                          {static_cast<double>(e.button.x),
                                                           static_cast<double>(e.button.y)}));
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      out.events.push_back(InputEvent::mouse_motion_event(
          {static_cast<double>(e.motion.x), static_cast<double>(e.motion.y)},
          {static_cast<double>(e.motion.xrel), static_cast<double>(e.motion.yrel)}));
      break;
    case SDL_MOUSEWHEEL: {
      // A purely horizontal scroll has y 0 and is dropped.
      if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) break;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      const MouseButton b = e.wheel.y > 0 ? MouseButton::wheel_up : MouseButton::wheel_down;
      const Vec2 at{static_cast<double>(x), static_cast<double>(y)};
      // A wheel has no release of its own, so one event becomes a press and a release at the
      // pointer. A scroll of several steps still gives a single pair.
      out.events.push_back(InputEvent::mouse_button_event(b, true, at));
      out.events.push_back(InputEvent::mouse_button_event(b, false, at));
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      _touch_seen = true;
      // SDL gives finger positions as fractions of the window: 0.5 across a width of 1280 is 640.
      // The drag distance below is scaled the same way.
      const Vec2 at{e.tfinger.x * window_size.x, e.tfinger.y * window_size.y};
      if (e.type == SDL_FINGERMOTION) {
        const int index = finger_index(e.tfinger.fingerId, false);
        // A drag from a finger whose press was not seen has no index and is ignored.
        if (index < 0) break;
        out.events.push_back(InputEvent::touch_drag_event(
            index, at, {e.tfinger.dx * window_size.x, e.tfinger.dy * window_size.y}));
      } else if (e.type == SDL_FINGERDOWN) {
        out.events.push_back(InputEvent::touch_event(finger_index(e.tfinger.fingerId, true), true, at));
      } else {
        const int index = finger_index(e.tfinger.fingerId, false);
        if (index < 0) break;
        // The index was looked up first because the release event still needs it; erasing the
        // finger makes it free for the next touch.
        _fingers.erase(e.tfinger.fingerId);
        out.events.push_back(InputEvent::touch_event(index, false, at));
      }
      break;
    }
    default:
      break;
  }
  return out;
}

}  // namespace loamridge
