#include "game/interim_parts.hpp"

#include "platform/canvas.hpp"
#include "record/game_state.hpp"

namespace loamridge {

void InterimHud::set_dialogue(const std::string& text, const std::string& who) {
  const bool was_open = !dialogue.empty();
  dialogue = text;
  speaker = who;
  if (was_open != !dialogue.empty()) dialogue_open_changed.emit(!dialogue.empty());
}

Rect2 InterimHud::dialogue_rect() const {
  const Vec2 size = tree() ? tree()->viewport_size() : Vec2{960, 540};
  return {128, size.y - 187, std::max(120.0, size.x - 302), 124};
}

void InterimHud::draw(Canvas& canvas) {
  TextStyle style;
  style.size = 14;
  style.outline_size = 2;
  canvas.draw_text({16, 28}, json::get_str(game_data, "date") + "  " + json::get_str(game_data, "time"), style);
  const Vec2 size = tree() ? tree()->viewport_size() : Vec2{960, 540};
  style.align = HAlign::center;
  style.width = size.x;
  if (!dialogue.empty()) canvas.draw_text({0, size.y - 120}, dialogue, style);
  else if (!status.empty()) canvas.draw_text({0, size.y - 60}, status, style);
  else if (!prompt.empty()) canvas.draw_text({0, size.y - 100}, prompt, style);
}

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
  if (event.type != InputEventType::key || !event.pressed || event.echo) return;
  if (event.key == Key::enter || event.key == Key::space) {
    event.set_handled();
    if (save_exists) continue_requested.emit();
    else new_game_requested.emit();
  } else if (event.key == Key::n) {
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
