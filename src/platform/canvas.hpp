// Immediate-mode 2D drawing. Screens, the world and overlays draw through this interface
// every frame; SdlCanvas renders it, RecordingCanvas logs it for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"

namespace loamridge {

// Decoded RGBA8 pixels, row by row from the top; readable by game code (window detection).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4
  std::string name;                // the file it came from, for logs and recordings

  Image() = default;
  Image(int w, int h, std::string image_name = {});
  bool empty() const { return width <= 0 || height <= 0; }
  // No pixel lets anything through.
  bool opaque() const;
  // Transparent black outside the picture.
  Color pixel(int x, int y) const;
  void set_pixel(int x, int y, const Color& c);
};

// Something the canvas can draw from: a loaded picture or an offscreen target. The
// backend keeps its own GPU copy in `backend`, made on first use.
class Texture {
 public:
  Texture(int width, int height, std::string name, bool render_target = false);
  explicit Texture(std::shared_ptr<const Image> image);
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return _width; }
  int height() const { return _height; }
  Vec2 size() const { return {static_cast<double>(_width), static_cast<double>(_height)}; }
  const std::string& name() const { return _name; }
  bool is_render_target() const { return _render_target; }
  // The pixels it was made from; null for render targets.
  const std::shared_ptr<const Image>& image() const { return _image; }
  // Pixel art keeps hard edges unless a texture asks for smoothing (the light gradient).
  bool smooth = false;

  std::shared_ptr<void> backend;  // owned by the canvas implementation

 private:
  int _width;
  int _height;
  std::string _name;
  bool _render_target;
  std::shared_ptr<const Image> _image;
};

using TexturePtr = std::shared_ptr<Texture>;

enum class HAlign : std::uint8_t { left, center, right };
enum class BlendMode : std::uint8_t { mix, add };

struct TextStyle {
  std::string font;  // a font file; empty for the default font
  int size = 16;
  Color color = Color::white();
  int outline_size = 0;  // pixels of outline around each glyph; 0 for none
  Color outline_color = Color::black();
  HAlign align = HAlign::left;
  double width = -1.0;  // the box `align` works in, from the draw position; < 0 for none
};

struct FontMetrics {
  double ascent = 0.0;   // above the baseline
  double descent = 0.0;  // below the baseline
  double height() const { return ascent + descent; }
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Size of the area being drawn on: the window, or the bound render target.
  virtual Vec2 size() const = 0;

  // Where (0, 0) of the caller's coordinates lands; set by the tree for each node.
  virtual void set_origin(Vec2 origin) { _origin = origin; }
  Vec2 origin() const { return _origin; }
  // Multiplies every colour drawn (layer tint times the node's inherited modulation).
  virtual void set_modulate(const Color& c) { _modulate = c; }
  const Color& modulate() const { return _modulate; }
  virtual void set_blend(BlendMode mode) { _blend = mode; }
  BlendMode blend() const { return _blend; }

  virtual void draw_rect(const Rect2& rect, const Color& color) = 0;
  // An outline of `width` pixels drawn inside the rectangle.
  virtual void draw_rect_outline(const Rect2& rect, const Color& color, double width = 1.0) = 0;
  virtual void draw_circle(Vec2 center, double radius, const Color& color) = 0;
  // Angles in radians, clockwise on screen (y grows downward); a ring segment `width` wide.
  virtual void draw_arc(Vec2 center, double radius, double start_angle, double end_angle, int points,
                        const Color& color, double width = 1.0) = 0;
  // Any simple polygon, concave ones included.
  virtual void draw_polygon(const std::vector<Vec2>& points, const Color& color) = 0;
  virtual void draw_line(Vec2 from, Vec2 to, const Color& color, double width = 1.0) = 0;
  virtual void draw_polyline(const std::vector<Vec2>& points, const Color& color, double width = 1.0,
                             bool closed = false);
  // `source` in the texture's pixels; an empty rectangle means the whole texture.
  // `modulate` channels above 1 brighten.
  virtual void draw_texture(const Texture& texture, const Rect2& dest, const Rect2& source = {},
                            const Color& modulate = Color::white()) = 0;
  void draw_texture_at(const Texture& texture, Vec2 position, const Color& modulate = Color::white()) {
    draw_texture(texture, Rect2(position, texture.size()), {}, modulate);
  }
  // `baseline` is the left end of the text's baseline (or of the `width` box when aligned).
  virtual void draw_text(Vec2 baseline, std::string_view text, const TextStyle& style) = 0;
  virtual Vec2 measure_text(std::string_view text, std::string_view font, int size) = 0;
  virtual FontMetrics font_metrics(std::string_view font, int size) = 0;
  // False when the font file cannot be loaded (the caller then uses the default font).
  virtual bool has_font(std::string_view font) = 0;

  // An offscreen picture to draw into once and then draw from; null when the canvas
  // cannot make one.
  virtual TexturePtr create_render_target(int width, int height) = 0;
  // Grows each time the backend loses the contents of every render target (a device
  // reset): pictures drawn into targets before must be drawn again.
  std::uint64_t render_target_generation() const { return _target_generation; }
  void render_targets_lost() { ++_target_generation; }
  // Drawing goes into the target until end_target(); the origin and modulation are kept
  // per target and restored afterwards.
  virtual void begin_target(Texture& target) = 0;
  virtual void end_target() = 0;

 protected:
  Vec2 _origin;
  Color _modulate = Color::white();
  BlendMode _blend = BlendMode::mix;
  std::uint64_t _target_generation = 0;
};

// UTF-8 code points of a text; invalid bytes count as one code point each.
std::vector<char32_t> utf8_code_points(std::string_view text);

}  // namespace loamridge
