/*
 * Holds pictures as rows of four-byte RGBA pixels, describes textures made from them or from a
 * bare size, and breaks polylines into single lines. Pixel reads outside the picture give
 * transparent and writes there are dropped. UTF-8 text is turned into code points, with malformed
 * bytes passed through one at a time.
 */
#include "platform/canvas.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace loamridge {

Image::Image(int w, int h, std::string image_name)
    : width(std::max(0, w)), height(std::max(0, h)),
      rgba(static_cast<std::size_t>(width) * height * 4, 0), name(std::move(image_name)) {}

bool Image::opaque() const {
  // Eight bytes (two pixels) at a time ANDed together, which vectorises where a test of each
  // alpha byte does not; a block at a time, so a see-through picture still stops early.
  constexpr std::size_t BLOCK = 4096;
  const std::uint8_t* bytes = rgba.data();
  const std::size_t pairs_end = rgba.size() / 8 * 8;
  for (std::size_t start = 0; start < pairs_end; start += BLOCK) {
    const std::size_t end = std::min(pairs_end, start + BLOCK);
    // All bits start set, so an alpha byte ends as 0xFF only if it is 0xFF in every pixel pair of
    // the block.
    std::uint64_t all = ~std::uint64_t{0};
    for (std::size_t i = start; i < end; i += 8) {
      std::uint64_t two;
      std::memcpy(&two, bytes + i, 8);
      all &= two;
    }
    std::uint8_t pair[8];
    // Copied back to bytes, the two alphas sit at 3 and 7 whatever the machine's byte order.
    std::memcpy(pair, &all, 8);
    if (pair[3] != 0xFF || pair[7] != 0xFF) return false;
  }
  // An odd pixel count leaves one over: three pixels are 12 bytes, the pairs end at 8, and byte 11
  // is tested.
  for (std::size_t i = pairs_end + 3; i < rgba.size(); i += 4)
    if (bytes[i] != 0xFF) return false;
  return true;
}

Color Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::transparent();
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
  return Color::from_rgba8(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

void Image::set_pixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
  rgba[i] = c.r8();
  rgba[i + 1] = c.g8();
  rgba[i + 2] = c.b8();
  rgba[i + 3] = c.a8();
}

Texture::Texture(int width, int height, std::string name, bool render_target)
    : _width(width), _height(height), _name(std::move(name)), _render_target(render_target) {}

// Members initialise in declaration order, so _image must be declared after those that read the
// image, because the move empties it.
Texture::Texture(std::shared_ptr<const Image> image)
    : _width(image ? image->width : 0), _height(image ? image->height : 0),
      _name(image ? image->name : std::string()), _render_target(false), _image(std::move(image)) {}

void Canvas::draw_polyline(const std::vector<Vec2>& points, const Color& color, double width, bool closed) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i) draw_line(points[i], points[i + 1], color, width);
  // Two points already share their only segment, so closing needs at least three.
  if (closed && points.size() > 2) draw_line(points.back(), points.front(), color, width);
}

std::vector<char32_t> utf8_code_points(std::string_view text) {
  std::vector<char32_t> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = -1;
    char32_t cp = 0;
    if (c < 0x80) { extra = 0; cp = c; }
    else if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    bool ok = extra >= 0 && i + extra < text.size();
    // Each continuation byte adds six bits: C3 A9 starts with 3, then gives 3 * 64 + 41 = 233.
    for (int k = 1; ok && k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      // Only the lead byte is used up, so decoding resumes at the very next byte.
      out.push_back(c);
      ++i;
    } else {
      out.push_back(cp);
      i += extra + 1;
    }
  }
  return out;
}

}  // namespace loamridge
