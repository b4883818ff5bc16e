/*
 * Draws the title screen and turns key presses into the signals continue_requested and
 * new_game_requested. open sets save_exists and notice before it shows the node, and input and
 * draw both read save_exists, so the keys on offer match what they do.
 */
#include "game/interim_parts.hpp"

#include "platform/canvas.hpp"
#include "record/game_state.hpp"

namespace loamridge {

void InterimTitle::open(bool exists, const std::string& blocked_notice) {
  save_exists = exists;
  notice = blocked_notice;
  show();
}

void InterimTitle::input(InputEvent& event) {
  if (!visible()) return;
  // Every discrete press and wheel step belongs to the title while it shows.
  const bool wheel = event.type == InputEventType::mouse_button && event.pressed &&
                     (event.button == MouseButton::wheel_up || event.button == MouseButton::wheel_down);
  if (InputActions::is_discrete_press(event) || wheel) event.set_handled();
  // Key releases and repeats stop here, so holding enter asks once, not once per repeat.
  if (event.type != InputEventType::key || !event.pressed || event.echo) return;
  if (event.key == Key::enter || event.key == Key::space) {
    event.set_handled();
    if (save_exists) continue_requested.emit();
    else new_game_requested.emit();
  } else if (event.key == Key::n) {
    // n asks for a new farm with or without a save; enter and space do so only when there is none.
    new_game_requested.emit();
  }
}

void InterimTitle::draw(Canvas& canvas) {
  const Vec2 size = tree() ? tree()->viewport_size() : Vec2{960, 540};
  canvas.draw_rect({0, 0, size.x, size.y}, Color::from_hex("#2c2320"));
  TextStyle title;
  title.size = 48;
  title.color = Color::from_hex("#f6ecd4");
  title.align = HAlign::center;
  title.width = size.x;
  canvas.draw_text({0, size.y * 0.4}, "Loamridge", title);
  title.size = 18;
  canvas.draw_text({0, size.y * 0.55}, save_exists ? "enter · continue farm     n · new farm" : "enter · new farm",
                   title);
  if (!notice.empty()) canvas.draw_text({0, size.y * 0.7}, notice, title);
}

}  // namespace loamridge
