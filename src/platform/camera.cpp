/*
 * Works out where the 2D view is centred and draws sprites and lights around their node's origin.
 * A camera becomes current on request, at once or upon entering the tree, and otherwise only if
 * there is none. Light pictures are computed from radial colour stops.
 */
#include "platform/camera.hpp"

#include <algorithm>
#include <cmath>

namespace loamridge {

Vec2 camera_view_center(Vec2 followed, const Rect2& limits, Vec2 offset, Vec2 viewport) {
  auto axis = [](double p, double start, double room, double view) {
    // With limits from 0 to 1000 and a view of 400, a point at 50 gives 200 and one at 950 gives
    // 800; limits 300 wide give 150. Returning early also keeps clamp's lower bound from passing
    // its upper one.
    if (room <= view) return start + room / 2;
    const double half = view / 2;
    return std::clamp(p, start + half, start + room - half);
  };
  return Vec2{axis(followed.x, limits.x, limits.w, viewport.x), axis(followed.y, limits.y, limits.h, viewport.y)} +
         offset;
}

void Camera2D::make_current() {
  _want_current = true;
  if (tree()) tree()->set_current_camera(this);
}

bool Camera2D::is_current() const { return tree() && tree()->current_camera() == this; }

void Camera2D::enter_tree() {
  if (_want_current || (tree() && !tree()->current_camera())) tree()->set_current_camera(this);
}

void Sprite::draw(Canvas& canvas) {
  if (!texture) return;
  const Vec2 size = region.has_area() ? region.size() : texture->size();
  const Vec2 top_left = (centered ? offset - size / 2 : offset).rounded();
  canvas.draw_texture(*texture, Rect2(top_left, size), region);
}

void PointLight::draw_light(Canvas& canvas) const {
  if (!enabled || !texture || energy <= 0) return;
  const Vec2 size{texture->width() * texture_scale.x, texture->height() * texture_scale.y};
  const auto e = static_cast<float>(energy);
  // Energy scales the colour but leaves alpha alone.
  const Color tint{color.r * e, color.g * e, color.b * e, color.a};
  canvas.draw_texture(*texture, Rect2(offset - size / 2, size), {}, tint);
}

std::shared_ptr<Image> make_radial_gradient(int size, const std::vector<GradientStop>& stops) {
  auto image = std::make_shared<Image>(size, size, "radial-gradient");
  if (stops.empty() || size <= 0) return image;
  const double half = size / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Measured from the pixel's middle. In a 4-pixel picture the corner is at hypot(1.5, 1.5) /
      // 2, about 1.06, so it takes the last colour when the stops end at 1.
      const double d = std::hypot(x + 0.5 - half, y + 0.5 - half) / half;
      Color c = stops.back().color;
      if (d <= stops.front().at) {
        c = stops.front().color;
      } else {
        // The first stop at or beyond d ends the search, so stops must come in ascending order.
        for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
          if (d <= stops[i + 1].at) {
            const double span = stops[i + 1].at - stops[i].at;
            c = stops[i].color.lerp(stops[i + 1].color, span > 0 ? (d - stops[i].at) / span : 1.0);
            break;
          }
        }
      }
      image->set_pixel(x, y, c);
    }
  }
  return image;
}

}  // namespace loamridge
