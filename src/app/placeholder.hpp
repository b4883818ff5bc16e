// What the window shows until the game controller is built on top of the shell.
#pragma once

#include "platform/canvas.hpp"
#include "platform/node.hpp"

namespace loamridge {

class PlaceholderFrame : public Node {
 public:
  PlaceholderFrame() : Node("Placeholder") {}

 protected:
  void draw(Canvas& canvas) override {
    const Vec2 size = tree()->viewport_size();
    canvas.draw_rect({0, 0, size.x, size.y}, Color::from_hex("#2c2320"));
    canvas.draw_rect({0, size.y * 0.62, size.x, size.y * 0.38}, Color::from_hex("#5c7a3a"));
    canvas.draw_circle({size.x * 0.78, size.y * 0.24}, 36, Color::from_hex("#eaaa3f"));
    TextStyle title;
    title.size = 48;
    title.color = Color::from_hex("#f6ecd4");
    title.outline_size = 2;
    title.outline_color = Color::from_hex("#2c2320");
    title.align = HAlign::center;
    title.width = size.x;
    canvas.draw_text({0, size.y * 0.45}, "Loamridge", title);
  }
};

}  // namespace loamridge
