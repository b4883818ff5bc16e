/*
 * Draws plates, text and veils straight onto the canvas passed in and keeps no state; empty
 * rectangles and empty strings draw nothing.
 */
#include "ui/paint.hpp"

#include <cmath>

namespace loamridge::Paint {

void plate(Canvas& canvas, const Rect2& rect, const Color& fill, const Color& border, double border_width) {
  if (!rect.has_area()) return;
  canvas.draw_rect(rect, fill);
  if (border.a > 0.0f) canvas.draw_rect_outline(rect, border, border_width);
}

void text(Canvas& canvas, Vec2 baseline, std::string_view text, const Label& label) {
  if (text.empty()) return;
  TextStyle style;
  style.size = label.size;
  style.color = label.color;
  style.align = label.align;
  style.width = label.width;
  style.outline_size = label.outline;
  style.outline_color = label.outline_color;
  canvas.draw_text(baseline, text, style);
}

double centered_baseline(const TextMeasure& measure, const Rect2& rect, int size) {
  FontMetrics m{size * 0.8, size * 0.2};
  if (measure.has_font()) m = measure.canvas()->font_metrics("", size);
  // Size 10 without a font takes ascent 8 and descent 2, so a 20-high box at y = 0 puts the
  // baseline at 13 and the text between 5 and 15.
  return std::round(rect.y + (rect.h + m.ascent - m.descent) / 2.0);
}

void veil_around(Canvas& canvas, Vec2 view, const Rect2& panel, const Color& veil) {
  const Rect2 p = pixel_rect(panel);
  // On a window smaller than the panel's insets a strip would come out negative.
  auto strip = [&](Rect2 r) {
    r.w = std::max(0.0, r.w);
    r.h = std::max(0.0, r.h);
    if (r.has_area()) canvas.draw_rect(r, veil);
  };
  // The side strips are only as tall as the panel, so no corner is blended twice.
  strip({0, 0, view.x, p.y});
  strip({0, p.bottom(), view.x, view.y - p.bottom()});
  strip({0, p.y, p.x, p.h});
  strip({p.right(), p.y, view.x - p.right(), p.h});
}

Rect2 pixel_rect(const Rect2& rect) {
  const double x0 = std::round(rect.x);
  const double y0 = std::round(rect.y);
  // Rounds the edges, not the width: x = 0.4 and w = 10.2 give 0 to 11, so neighbours sharing an
  // edge still meet.
  return {x0, y0, std::round(rect.x + rect.w) - x0, std::round(rect.y + rect.h) - y0};
}

}  // namespace loamridge::Paint
