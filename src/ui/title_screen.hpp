// The title screen: the hero art, the wordmark and a short stack of buttons. It only reports
// the player's choice; the controller closes it and acts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/signal.hpp"
#include "ui/screen.hpp"

namespace loamridge {

class AssetStore;

enum class TitleButton { continue_farm, new_farm, options, quit };

struct TitleButtonRow {
  TitleButton button;
  std::string label;
  bool operator==(const TitleButtonRow&) const = default;
};

// The buttons offered, in order, for a save, a notice and touch mode.
std::vector<TitleButtonRow> title_buttons(bool save_exists, bool notice_showing, bool touch);
// Where `count` buttons sit in a window; widths and heights never below 0.
std::vector<Rect2> title_button_rects(Vec2 view, int count);
bool title_layout_is_narrow(Vec2 view);

// The rectangle as an octagon with each corner cut at 45° by `corner`, clockwise from the
// left end of the top edge.
std::vector<Vec2> pixel_panel_points(const Rect2& rect, double corner = 5.0);
// The part of a picture that covers a target without distortion; the whole picture when
// either size is not positive.
Rect2 cover_source_rect(Vec2 source_size, Vec2 target_size);
// Where a region of the picture lands in the target under that crop.
Rect2 source_region_to_target(const Rect2& source_region, Vec2 source_size, Vec2 target_size);

class TitleScreen : public Screen {
 public:
  static constexpr std::string_view NAME = "TitleScreen";
  static constexpr std::string_view TAGLINE = "a cosy valley for dogs";
  TitleScreen();
  // Lets the store start decoding the title's pictures before the screen is made.
  static void prefetch_art(AssetStore& assets);

  void open(bool save_exists, std::string_view blocked_notice = "");
  // Hides the screen; emits nothing.
  void close() override;
  void set_touch_mode(bool on) override;

  Signal<> continue_requested;
  Signal<> new_game_requested;
  Signal<> options_requested;
  Signal<> quit_requested;

  std::vector<TitleButtonRow> buttons() const;
  std::vector<Rect2> button_rects() const { return title_button_rects(view_size(), static_cast<int>(buttons().size())); }
  int selected() const { return _selected; }
  bool confirm_pending() const { return _confirm; }
  bool save_exists() const { return _save; }
  const std::string& notice() const { return _notice; }
  // The line at the bottom: the confirm question or the hint.
  std::string bottom_line() const;
  std::string version_text() const;

  void sync() override;

 protected:
  void key_press(const InputEvent& event) override;
  bool pointer_press(Vec2 point, const InputEvent& event) override;
  void paint(Canvas& canvas) override;

 private:
  void activate();
  void move(int by);
  void look_up_art(Canvas* canvas);

  bool _save = false;
  std::string _notice;
  int _selected = 0;
  bool _confirm = false;
  bool _art_looked_up = false;
  TexturePtr _hero;
  TexturePtr _sheet;
  std::string _title_font;  // empty: the default font
};

}  // namespace loamridge
