/*
 * Stores draw calls as records instead of painting, so they can be looked up later by kind or
 * text. Each drawing method takes a record from add(), which stamps the current state on it, and
 * fills in its own fields. Coordinates stay as the caller passed them; the origin is stored beside
 * them, not added.
 */
#include "platform/recording_canvas.hpp"

#include <algorithm>

namespace loamridge {

DrawRecord& RecordingCanvas::add(DrawOp op) {
  DrawRecord& r = records.emplace_back();
  r.op = op;
  r.modulate = _modulate;
  r.blend = _blend;
  r.origin = _origin;
  r.target_depth = static_cast<int>(_targets.size());
  return r;
}

void RecordingCanvas::draw_rect(const Rect2& rect, const Color& color) {
  auto& r = add(DrawOp::rect);
  r.rect = rect;
  r.a = rect.position();
  r.color = color;
}

void RecordingCanvas::draw_rect_outline(const Rect2& rect, const Color& color, double width) {
  auto& r = add(DrawOp::rect_outline);
  r.rect = rect;
  r.a = rect.position();
  r.color = color;
  r.width = width;
}

void RecordingCanvas::draw_circle(Vec2 center, double radius, const Color& color) {
  auto& r = add(DrawOp::circle);
  r.a = center;
  r.radius = radius;
  r.color = color;
}

// The curve's points are not computed: the list holds blank entries whose number is the requested
// count, with negative counts taken as zero.
void RecordingCanvas::draw_arc(Vec2 center, double radius, double start_angle, double end_angle, int points,
                               const Color& color, double width) {
  auto& r = add(DrawOp::arc);
  r.a = center;
  r.radius = radius;
  r.start_angle = start_angle;
  r.end_angle = end_angle;
  r.width = width;
  r.color = color;
  r.points.assign(static_cast<std::size_t>(std::max(0, points)), Vec2{});
}

void RecordingCanvas::draw_polygon(const std::vector<Vec2>& points, const Color& color) {
  auto& r = add(DrawOp::polygon);
  r.points = points;
  r.a = points.empty() ? Vec2{} : points.front();
  r.color = color;
}

void RecordingCanvas::draw_line(Vec2 from, Vec2 to, const Color& color, double width) {
  auto& r = add(DrawOp::line);
  r.a = from;
  r.b = to;
  r.color = color;
  r.width = width;
}

void RecordingCanvas::draw_texture(const Texture& texture, const Rect2& dest, const Rect2& source,
                                   const Color& modulate) {
  auto& r = add(DrawOp::texture);
  r.rect = dest;
  r.a = dest.position();
  // A source without area stands for the whole texture, and the record holds the resolved
  // rectangle.
  r.source = source.has_area() ? source : Rect2({0, 0}, texture.size());
  r.color = modulate;
  r.text = texture.name();
}

// The baseline is recorded as given; alignment moves just the rectangle, and a negative style
// width turns it off. Four characters at size 20 measure 40 wide, so in a width of 100 centring
// shifts x by 30 and right alignment by 60. The top lies 16 above the baseline.
void RecordingCanvas::draw_text(Vec2 baseline, std::string_view text, const TextStyle& style) {
  const Vec2 size = measure_text(text, style.font, style.size);
  double x = baseline.x;
  if (style.width >= 0 && style.align == HAlign::center) x += (style.width - size.x) / 2;
  if (style.width >= 0 && style.align == HAlign::right) x += style.width - size.x;
  auto& r = add(DrawOp::text);
  r.a = baseline;
  r.text = std::string(text);
  r.style = style;
  r.color = style.color;
  r.rect = Rect2(x, baseline.y - style.size * 0.8, size.x, size.y);
}

// Every code point counts as half the font size wide, whatever the font, so layouts are
// predictable. Line breaks add no height.
Vec2 RecordingCanvas::measure_text(std::string_view text, std::string_view, int size) {
  const auto n = static_cast<double>(utf8_code_points(text).size());
  return {n * size * 0.5, static_cast<double>(size)};
}

// The 0.8 share is repeated in draw_text() for the top of the text; change both together.
FontMetrics RecordingCanvas::font_metrics(std::string_view, int size) { return {size * 0.8, size * 0.2}; }

bool RecordingCanvas::has_font(std::string_view font) {
  if (font.empty()) return default_font;
  return std::find(known_fonts.begin(), known_fonts.end(), font) != known_fonts.end();
}

// Returns null when refusal is switched on, so callers can be run without render targets.
TexturePtr RecordingCanvas::create_render_target(int width, int height) {
  if (refuse_render_targets) return nullptr;
  return std::make_shared<Texture>(width, height, "render-target", true);
}

// The record is added before the state is saved, so it carries the outer state and depth. Begin
// and end thus share a depth, for example 0, with the drawing between them at 1. Drawing into the
// target starts from a neutral state.
void RecordingCanvas::begin_target(Texture& target) {
  auto& r = add(DrawOp::begin_target);
  r.rect = Rect2({0, 0}, target.size());
  r.text = target.name();
  _targets.push_back({_origin, _modulate, _blend});
  _origin = {};
  _modulate = Color::white();
  _blend = BlendMode::mix;
}

void RecordingCanvas::end_target() {
  // An end without an open target is ignored and leaves no record.
  if (_targets.empty()) return;
  const Saved s = _targets.back();
  _targets.pop_back();
  _origin = s.origin;
  _modulate = s.modulate;
  _blend = s.blend;
  add(DrawOp::end_target);
}

// The pointers lead into records, in call order, and dangle once those records are cleared.
std::vector<const DrawRecord*> RecordingCanvas::of(DrawOp op) const {
  std::vector<const DrawRecord*> out;
  for (const auto& r : records)
    if (r.op == op) out.push_back(&r);
  return out;
}

std::vector<const DrawRecord*> RecordingCanvas::texts(std::string_view text) const {
  std::vector<const DrawRecord*> out;
  for (const auto& r : records)
    if (r.op == DrawOp::text && r.text == text) out.push_back(&r);
  return out;
}

}  // namespace loamridge
