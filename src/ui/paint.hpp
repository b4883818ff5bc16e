// Small painters the HUD and the screens share: plates, labels, vertically centred text.
#pragma once

#include <string_view>

#include "platform/canvas.hpp"
#include "ui/text.hpp"

namespace loamridge::Paint {

// A filled plate with an optional border drawn inside it.
void plate(Canvas& canvas, const Rect2& rect, const Color& fill, const Color& border = Color::transparent(),
           double border_width = 1.0);

// A translucent veil over the window behind an opaque panel, the panel's own pixels left out:
// the panel covers them anyway, and a software renderer pays per blended pixel.
void veil_around(Canvas& canvas, Vec2 view, const Rect2& panel, const Color& veil);

struct Label {
  int size = 12;
  Color color = Color::white();
  HAlign align = HAlign::left;
  double width = -1.0;  // the box `align` works in
  int outline = 0;
  Color outline_color = Color::black();
};
void text(Canvas& canvas, Vec2 baseline, std::string_view text, const Label& label);

// The baseline that centres one line of the default font at `size` in the rectangle's height.
double centered_baseline(const TextMeasure& measure, const Rect2& rect, int size);

// Rounds a rectangle to whole pixels for drawing, keeping its edges where they round to.
Rect2 pixel_rect(const Rect2& rect);

}  // namespace loamridge::Paint
