// Small value types shared by drawing, input and the world: points, rectangles, colours.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace loamridge {

struct Vec2 {
  double x = 0.0;
  double y = 0.0;

  constexpr Vec2() = default;
  constexpr Vec2(double x_, double y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(double s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(double s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(double s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2&) const = default;

  constexpr double dot(Vec2 o) const { return x * o.x + y * o.y; }
  constexpr double cross(Vec2 o) const { return x * o.y - y * o.x; }
  constexpr double length_squared() const { return x * x + y * y; }
  double length() const { return std::sqrt(length_squared()); }
  double distance_to(Vec2 o) const { return (o - *this).length(); }
  // Unit length, or zero for the zero vector.
  Vec2 normalized() const;
  // The same direction, shortened to `max_length` when longer.
  Vec2 limit_length(double max_length = 1.0) const;
  // Each component to the nearest whole number, halves away from zero.
  Vec2 rounded() const { return {std::round(x), std::round(y)}; }
  Vec2 floored() const { return {std::floor(x), std::floor(y)}; }
};

inline constexpr Vec2 operator*(double s, Vec2 v) { return v * s; }

struct Rect2 {
  double x = 0.0;
  double y = 0.0;
  double w = 0.0;
  double h = 0.0;

  constexpr Rect2() = default;
  constexpr Rect2(double x_, double y_, double w_, double h_) : x(x_), y(y_), w(w_), h(h_) {}
  constexpr Rect2(Vec2 pos, Vec2 size) : x(pos.x), y(pos.y), w(size.x), h(size.y) {}
  constexpr bool operator==(const Rect2&) const = default;

  constexpr Vec2 position() const { return {x, y}; }
  constexpr Vec2 size() const { return {w, h}; }
  constexpr Vec2 end() const { return {x + w, y + h}; }
  constexpr Vec2 center() const { return {x + w / 2, y + h / 2}; }
  constexpr double right() const { return x + w; }
  constexpr double bottom() const { return y + h; }
  constexpr bool has_area() const { return w > 0 && h > 0; }
  // The right and bottom edges lie outside, so tiled rectangles never share a point.
  constexpr bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  // True when the open interiors overlap; rectangles without area overlap nothing.
  constexpr bool intersects(const Rect2& o) const {
    return has_area() && o.has_area() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
  constexpr Rect2 grown(double by) const { return {x - by, y - by, w + 2 * by, h + 2 * by}; }
  // The smallest rectangle holding both; an empty one yields the other.
  Rect2 merged(const Rect2& o) const;
  Rect2 intersection(const Rect2& o) const;
};

// Colour channels are reals 0..1 (they may exceed 1 as a modulation factor).
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;

  // "#rrggbb", "#rrggbbaa", "rrggbb" (case-insensitive); an unreadable text gives opaque white.
  static Color from_hex(std::string_view text);
  static constexpr Color from_rgba8(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color transparent() { return {0, 0, 0, 0}; }

  constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
  // Channel-wise product: how a tint or a modulation combines with a colour.
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color lerp(const Color& to, double t) const;
  // Each channel clamped to 0..1 and scaled to 0..255, rounded.
  std::uint8_t r8() const;
  std::uint8_t g8() const;
  std::uint8_t b8() const;
  std::uint8_t a8() const;
};

inline double lerp(double a, double b, double t) { return a + (b - a) * t; }
inline Vec2 lerp(Vec2 a, Vec2 b, double t) { return a + (b - a) * t; }
inline Color lerp(const Color& a, const Color& b, double t) { return a.lerp(b, t); }

// Triangles (as index triples into `polygon`) that cover a simple polygon, convex or
// concave, in either winding. Degenerate input (fewer than three distinct corners, or
// a polygon that folds over itself) yields what ear clipping can still find.
std::vector<int> triangulate_polygon(const std::vector<Vec2>& polygon);

}  // namespace loamridge
