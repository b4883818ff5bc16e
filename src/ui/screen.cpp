/*
 * Routes input for a visible screen to its overridable handlers and calls sync() after each event
 * and before each paint, so state is settled when it is drawn. Discrete key presses are marked
 * handled in every case, other events only when a handler accepts them.
 */
#include "ui/screen.hpp"

#include "platform/input.hpp"

namespace loamridge {

std::string resolve_pointer_regions(Vec2 point, const std::vector<PointerRegion>& regions) {
  for (const auto& region : regions) {
    if (region.rect.contains(point)) return region.id;
  }
  return {};
}

bool circle_contains(Vec2 center, double radius, Vec2 point) {
  // A negative radius is rejected first, as squaring would make it positive.
  return radius >= 0 && (point - center).length_squared() <= radius * radius;
}

Screen::Screen(std::string name, double large_text_scale)
    : Node(std::move(name)), _large_text_scale(large_text_scale) {}

void Screen::configure_accessibility(const Json& settings) {
  _text_scale = json::get_bool(settings, "large_text") ? _large_text_scale : 1.0;
  sync();
}

void Screen::set_touch_mode(bool on) {
  _touch_mode = on;
  sync();
}

void Screen::close() {
  // Read before hiding, so closing twice emits closed once.
  const bool was_visible = visible();
  hide();
  if (was_visible) closed.emit();
}

Vec2 Screen::view_size() const {
  if (_view_override.x > 0 && _view_override.y > 0) return _view_override;
  if (tree()) return tree()->viewport_size();
  if (_measure_canvas) return _measure_canvas->size();
  return {960, 540};
}

void Screen::input(InputEvent& event) {
  if (!is_visible_in_tree()) return;
  if (InputActions::is_discrete_press(event)) {
    key_press(event);
    event.set_handled();
  } else if (event.is_pointer_press()) {
    if (pointer_press(event.position, event)) event.set_handled();
  } else if (other_input(event)) {
    event.set_handled();
  }
  sync();
}

void Screen::draw(Canvas& canvas) {
  // Stored before sync() so that layout done there measures on the canvas about to be painted.
  _measure_canvas = &canvas;
  sync();
  paint(canvas);
}

}  // namespace loamridge
