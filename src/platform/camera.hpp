// The 2D camera layer 0 follows, and the small nodes the tree draws specially: sprites,
// the colour-modulate tint of a layer and point lights.
#pragma once

#include <memory>

#include "platform/canvas.hpp"
#include "platform/node.hpp"

namespace loamridge {

// Where the view's centre lands: the followed point held inside the limits (a map smaller
// than the view is centred in it), then moved by the offset. Pure.
Vec2 camera_view_center(Vec2 followed, const Rect2& limits, Vec2 offset, Vec2 viewport);

class Camera2D : public Node {
 public:
  explicit Camera2D(std::string name = {}) : Node(std::move(name)) {}

  // Makes this the camera layer 0 follows (also when it enters the tree later).
  void make_current();
  bool is_current() const;

  const Rect2& limits() const { return _limits; }
  void set_limits(const Rect2& limits) { _limits = limits; }
  Vec2 offset() const { return _offset; }
  // Taken to whole pixels, so pixel art never lands between pixels.
  void set_offset(Vec2 offset) { _offset = offset.rounded(); }

  Vec2 view_center(Vec2 viewport) const { return camera_view_center(global_position(), _limits, _offset, viewport); }
  // The whole-pixel shift that puts the view centre in the middle of the viewport.
  Vec2 view_translation(Vec2 viewport) const { return (viewport / 2 - view_center(viewport)).rounded(); }
  // A point of the world as it lands on the screen, and back.
  Vec2 world_to_screen(Vec2 world, Vec2 viewport) const { return world + view_translation(viewport); }
  Vec2 screen_to_world(Vec2 screen, Vec2 viewport) const { return screen - view_translation(viewport); }

 protected:
  void enter_tree() override;

 private:
  bool _want_current = false;
  Rect2 _limits{-1e7, -1e7, 2e7, 2e7};
  Vec2 _offset;
};

class Sprite : public Node {
 public:
  explicit Sprite(std::string name = {}) : Node(std::move(name)) {}
  TexturePtr texture;
  bool centered = true;  // else the top-left corner sits at the node's position + offset
  Vec2 offset;
  Rect2 region;  // a part of the texture; empty for all of it

 protected:
  void draw(Canvas& canvas) override;
};

// Tints everything drawn on its canvas layer by its colour.
class CanvasTint : public Node {
 public:
  explicit CanvasTint(std::string name = {}, Color color = Color::white()) : Node(std::move(name)), color(color) {}
  Color color;
};

// A light drawn additively over its (tinted) layer: its texture, centred on the node,
// scaled by `texture_scale`, in `color` times `energy`.
class PointLight : public Node {
 public:
  explicit PointLight(std::string name = {}) : Node(std::move(name)) {}
  TexturePtr texture;
  Color color = Color::white();
  double energy = 1.0;
  Vec2 texture_scale{1.0, 1.0};
  Vec2 offset;
  bool enabled = true;

  // The light as the tree draws it; (0, 0) is the light's centre.
  void draw_light(Canvas& canvas) const;
};

// The shared radial light picture: white at the centre through the given stops to clear.
struct GradientStop {
  double at;  // 0 at the centre, 1 at the edge
  Color color;
};
std::shared_ptr<Image> make_radial_gradient(int size, const std::vector<GradientStop>& stops);

}  // namespace loamridge
