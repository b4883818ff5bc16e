// What every full-window screen shares: named pointer regions tested in order, and a base
// node that takes discrete key presses and pointer presses only while visible, keeps its text
// scale and touch mode, and settles its state in sync() so drawing never changes anything.
#pragma once

#include <string>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/node.hpp"
#include "platform/signal.hpp"
#include "platform/json.hpp"
#include "ui/text.hpp"

namespace loamridge {

struct PointerRegion {
  std::string id;
  Rect2 rect;
  bool operator==(const PointerRegion&) const = default;
};

// The id of the first region holding the point (right and bottom edges outside); "" for none.
std::string resolve_pointer_regions(Vec2 point, const std::vector<PointerRegion>& regions);

// Whether a point lies in a circle, its rim included.
bool circle_contains(Vec2 center, double radius, Vec2 point);

class Screen : public Node {
 public:
  explicit Screen(std::string name, double large_text_scale = 1.18);

  // Emitted by close() while the screen was visible.
  Signal<> closed;

  // Text scale from `large_text`; a screen without large text passes 1.0 to the constructor.
  virtual void configure_accessibility(const Json& settings);
  virtual void set_touch_mode(bool on);
  bool touch_mode() const { return _touch_mode; }
  double text_scale() const { return _text_scale; }
  int font_size(double base) const { return scaled_size(base, _text_scale); }

  // Hides the screen and emits `closed` when it was showing.
  virtual void close();

  // The window the screen lays out in: the tree's viewport, else the last canvas drawn on.
  Vec2 view_size() const;
  void set_view_size(Vec2 size) { _view_override = size; }
  // Layout queries between frames measure on this canvas (set by each draw). It must outlive
  // the screen or be replaced; the controller hands it the window's canvas at start-up.
  void set_measure_canvas(Canvas* canvas) { _measure_canvas = canvas; }
  TextMeasure measure() const { return TextMeasure(_measure_canvas); }

  // Settles state that depends on the window or the rows (clamps); run after every input
  // and before every draw.
  virtual void sync() {}

 protected:
  // A discrete key press while visible; it is marked handled afterwards whatever this does.
  virtual void key_press(const InputEvent& /*event*/) {}
  // A pointer press while visible; true marks it handled.
  virtual bool pointer_press(Vec2 /*point*/, const InputEvent& /*event*/) { return false; }
  // Any other event while visible; true marks it handled.
  virtual bool other_input(InputEvent& /*event*/) { return false; }
  virtual void paint(Canvas& /*canvas*/) {}

  void input(InputEvent& event) override;
  void draw(Canvas& canvas) final;

  double _text_scale = 1.0;

 private:
  double _large_text_scale;
  bool _touch_mode = false;
  Vec2 _view_override;
  Canvas* _measure_canvas = nullptr;
};

}  // namespace loamridge
