/*
 * Supplies the out-of-line parts of the value types: vector scaling, rectangle union and overlap,
 * colour conversion and polygon triangulation. Each function works on its arguments alone and
 * keeps no state between calls. Degenerate input gives a plain fallback (a zero vector, an empty
 * rectangle, opaque white or fewer triangles) rather than an error.
 */
#include "platform/geometry.hpp"

#include <algorithm>
#include <cctype>

namespace loamridge {

Vec2 Vec2::normalized() const {
  const double len = length();
  if (len <= 0.0) return {};
  return {x / len, y / len};
}

Vec2 Vec2::limit_length(double max_length) const {
  const double len = length();
  if (len > max_length && len > 0.0) return *this * (max_length / len);
  return *this;
}

Rect2 Rect2::merged(const Rect2& o) const {
  // Without these two tests a default rectangle would pull the union towards (0, 0).
  if (!has_area()) return o;
  if (!o.has_area()) return *this;
  const double x0 = std::min(x, o.x);
  const double y0 = std::min(y, o.y);
  const double x1 = std::max(right(), o.right());
  const double y1 = std::max(bottom(), o.bottom());
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect2 Rect2::intersection(const Rect2& o) const {
  const double x0 = std::max(x, o.x);
  const double y0 = std::max(y, o.y);
  const double x1 = std::min(right(), o.right());
  const double y1 = std::min(bottom(), o.bottom());
  // Rectangles that only touch give the default empty rectangle, not a strip of zero width at the
  // shared edge.
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // tolower is undefined for negative values, which a plain char can hold, hence the cast.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::uint8_t to_byte(float v) {
  // Clamping comes first because channels may exceed 1: 1.5 would round to 383 and wrap to 127 in
  // a byte.
  const float c = std::clamp(v, 0.0f, 1.0f);
  return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}

}  // namespace

Color Color::from_hex(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return white();
  // Alpha starts at 255, so six digits give an opaque colour: "#ff8000" becomes 255, 128, 0, 255.
  int bytes[4] = {255, 255, 255, 255};
  for (std::size_t i = 0; i < text.size() / 2; ++i) {
    const int hi = hex_digit(text[2 * i]);
    const int lo = hex_digit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return white();
    bytes[i] = hi * 16 + lo;
  }
  return from_rgba8(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// t is not clamped; values outside 0..1 extrapolate past either colour.
Color Color::lerp(const Color& to, double t) const {
  const auto f = static_cast<float>(t);
  return {r + (to.r - r) * f, g + (to.g - g) * f, b + (to.b - b) * f, a + (to.a - a) * f};
}

std::uint8_t Color::r8() const { return to_byte(r); }
std::uint8_t Color::g8() const { return to_byte(g); }
std::uint8_t Color::b8() const { return to_byte(b); }
std::uint8_t Color::a8() const { return to_byte(a); }

// Clips ears: cuts off one convex corner at a time until three corners remain. A square gives {3,
// 0, 1} and then {1, 2, 3}; each triple keeps the polygon's own winding.
std::vector<int> triangulate_polygon(const std::vector<Vec2>& polygon) {
  std::vector<int> out;
  const int n = static_cast<int>(polygon.size());
  if (n < 3) return out;
  double area2 = 0.0;
  for (int i = 0; i < n; ++i) area2 += polygon[i].cross(polygon[(i + 1) % n]);
  if (area2 == 0.0) return out;
  // The sum is twice the signed area. Multiplying later cross products by its sign lets the same
  // tests serve both windings.
  const double winding = area2 > 0 ? 1.0 : -1.0;

  std::vector<int> ring(n);
  for (int i = 0; i < n; ++i) ring[i] = i;

  auto is_convex = [&](int a, int b, int c) {
    return (polygon[b] - polygon[a]).cross(polygon[c] - polygon[b]) * winding > 1e-12;
  };
  auto inside = [&](Vec2 p, int a, int b, int c) {
    const Vec2 A = polygon[a], B = polygon[b], C = polygon[c];
    const double d1 = (B - A).cross(p - A) * winding;
    const double d2 = (C - B).cross(p - B) * winding;
    const double d3 = (A - C).cross(p - C) * winding;
    // Points on an edge count as inside, so an ear touching another corner is refused.
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
  };

  int guard = 0;
  while (ring.size() > 3 && guard < n * n) {
    ++guard;
    bool clipped = false;
    const int m = static_cast<int>(ring.size());
    for (int i = 0; i < m; ++i) {
      const int a = ring[(i + m - 1) % m], b = ring[i], c = ring[(i + 1) % m];
      if (!is_convex(a, b, c)) continue;
      bool blocked = false;
      for (int j = 0; j < m && !blocked; ++j) {
        const int p = ring[j];
        if (p == a || p == b || p == c) continue;
        // A repeated point lies on the triangle's boundary and would otherwise block the ear it
        // belongs to.
        if (polygon[p] == polygon[a] || polygon[p] == polygon[b] || polygon[p] == polygon[c]) continue;
        blocked = inside(polygon[p], a, b, c);
      }
      if (blocked) continue;
      out.insert(out.end(), {a, b, c});
      ring.erase(ring.begin() + i);
      clipped = true;
      // The erase shifts the indices, so the scan starts again on the shorter ring.
      break;
    }
    if (!clipped) {
      // Collinear or self-touching leftovers: drop a flat corner and carry on.
      bool dropped = false;
      for (int i = 0; i < m; ++i) {
        const int a = ring[(i + m - 1) % m], b = ring[i], c = ring[(i + 1) % m];
        if (std::abs((polygon[b] - polygon[a]).cross(polygon[c] - polygon[b])) <= 1e-12) {
          ring.erase(ring.begin() + i);
          dropped = true;
          break;
        }
      }
      // Neither an ear nor a flat corner is left, so another pass would change nothing; the
      // triangles found so far are kept.
      if (!dropped) break;
    }
  }
  if (ring.size() == 3 && is_convex(ring[0], ring[1], ring[2])) out.insert(out.end(), {ring[0], ring[1], ring[2]});
  return out;
}

}  // namespace loamridge
