// Turns SDL events into the game's input events and application notifications.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/input.hpp"
#include "platform/node.hpp"

union SDL_Event;

namespace loamridge {

class SdlInputTranslator {
 public:
  struct Result {
    std::vector<InputEvent> events;
    std::optional<AppNotification> notification;
    bool quit = false;  // the whole application was asked to end
  };

  // `window_size` is the window in logical pixels, for scaling touch coordinates.
  Result translate(const SDL_Event& event, Vec2 window_size);
  // Whether any touch was ever seen (touch mode switches on at the first touch).
  bool touch_seen() const { return _touch_seen; }

 private:
  int finger_index(std::int64_t finger, bool allocate);
  std::map<std::int64_t, int> _fingers;
  bool _touch_seen = false;
};

Key key_from_sdl(int sdl_keycode);

}  // namespace loamridge
