// A canvas that draws nothing and logs every operation as a typed record, for tests. Text
// uses a fake font of fixed metrics: every code point advances size × 0.5, the ascent is
// size × 0.8 and the descent size × 0.2.
#pragma once

#include <string>
#include <vector>

#include "platform/canvas.hpp"

namespace loamridge {

enum class DrawOp : std::uint8_t { rect, rect_outline, circle, arc, polygon, line, texture, text, begin_target, end_target };

struct DrawRecord {
  DrawOp op = DrawOp::rect;
  Rect2 rect;               // rect, rect_outline, texture (destination), text (box: x, baseline − ascent, w, h)
  Rect2 source;             // texture
  Vec2 a;                   // circle/arc centre, line start, text baseline
  Vec2 b;                   // line end
  double radius = 0.0;      // circle, arc
  double start_angle = 0.0;  // arc
  double end_angle = 0.0;
  double width = 0.0;       // outline, arc, line
  std::vector<Vec2> points;  // polygon
  Color color;              // the colour asked for, before modulation
  Color modulate;           // the canvas modulation in force
  BlendMode blend = BlendMode::mix;
  Vec2 origin;              // the canvas origin in force
  std::string text;         // text; texture name
  TextStyle style;          // text
  int target_depth = 0;     // how many render targets were bound

  // Where the operation lands on the screen (its main point or rectangle plus the origin).
  Vec2 screen_point() const { return origin + a; }
  Rect2 screen_rect() const { return {rect.x + origin.x, rect.y + origin.y, rect.w, rect.h}; }
};

class RecordingCanvas : public Canvas {
 public:
  explicit RecordingCanvas(Vec2 size = {960, 540}) : _size(size) {}

  std::vector<DrawRecord> records;
  // When set, create_render_target answers null, as a canvas out of video memory does.
  bool refuse_render_targets = false;
  // Fonts has_font() says yes to, besides the default "".
  std::vector<std::string> known_fonts;
  // False plays a machine whose default font does not load: has_font("") says no.
  bool default_font = true;

  Vec2 size() const override { return _size; }
  void set_size(Vec2 s) { _size = s; }

  void draw_rect(const Rect2& rect, const Color& color) override;
  void draw_rect_outline(const Rect2& rect, const Color& color, double width = 1.0) override;
  void draw_circle(Vec2 center, double radius, const Color& color) override;
  void draw_arc(Vec2 center, double radius, double start_angle, double end_angle, int points, const Color& color,
                double width = 1.0) override;
  void draw_polygon(const std::vector<Vec2>& points, const Color& color) override;
  void draw_line(Vec2 from, Vec2 to, const Color& color, double width = 1.0) override;
  void draw_texture(const Texture& texture, const Rect2& dest, const Rect2& source = {},
                    const Color& modulate = Color::white()) override;
  void draw_text(Vec2 baseline, std::string_view text, const TextStyle& style) override;
  Vec2 measure_text(std::string_view text, std::string_view font, int size) override;
  FontMetrics font_metrics(std::string_view font, int size) override;
  bool has_font(std::string_view font) override;
  TexturePtr create_render_target(int width, int height) override;
  void begin_target(Texture& target) override;
  void end_target() override;

  // Queries for tests.
  std::vector<const DrawRecord*> of(DrawOp op) const;
  // Text records whose text equals `text`.
  std::vector<const DrawRecord*> texts(std::string_view text) const;
  bool drew_text(std::string_view text) const { return !texts(text).empty(); }
  void clear() { records.clear(); }

 private:
  DrawRecord& add(DrawOp op);
  Vec2 _size;
  struct Saved {
    Vec2 origin;
    Color modulate;
    BlendMode blend;
  };
  std::vector<Saved> _targets;
};

}  // namespace loamridge
