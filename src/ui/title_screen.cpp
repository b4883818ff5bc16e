/*
 * Lays out, paints and runs the start menu, turning key and pointer presses into signals. The rows
 * are worked out afresh from the save flag, the notice and touch mode on each call to buttons(),
 * and painting, hit testing and activation all index that list with _selected. Because the list
 * can shrink, sync() clamps the selection. _confirm makes starting over take two presses when a
 * save or a notice is present. The geometry sits in free functions that need sizes but no screen.
 * Missing pictures are no error: paint() falls back to a flat colour and typed text.
 */
#include "ui/title_screen.hpp"

#include <algorithm>
#include <cmath>

#include "platform/host.hpp"
#include "platform/node.hpp"
#include "record/text_format.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"
#include "world/art_names.hpp"

namespace loamridge {

namespace {

constexpr double BUTTON_HEIGHT = 36;
// Top edge to top edge, so neighbouring buttons have 42 - 36 = 6 pixels between them.
constexpr double BUTTON_STEP = 42;
constexpr Color FIELD_GREEN = Color::from_rgba8(0x5b, 0x8a, 0x45);
constexpr Color BUTTON_DARK = Color::from_rgba8(0x3a, 0x2f, 0x2a, 235);
constexpr Color SHADOW = Color(0.06f, 0.04f, 0.03f, 0.55f);

}  // namespace

// New farm and options are in every list, so it has at least two rows. A notice decides the new
// farm label before the save does: with both present it reads START FRESH FARM.
std::vector<TitleButtonRow> title_buttons(bool save_exists, bool notice_showing, bool touch) {
  std::vector<TitleButtonRow> rows;
  if (save_exists) rows.push_back({TitleButton::continue_farm, "CONTINUE FARM"});
  const char* fresh = notice_showing ? "START FRESH FARM" : save_exists ? "NEW FARM" : "START NEW FARM";
  rows.push_back({TitleButton::new_farm, fresh});
  rows.push_back({TitleButton::options, "OPTIONS"});
  if (!touch) rows.push_back({TitleButton::quit, "QUIT"});
  return rows;
}

// The floor of 1 keeps a zero-height window from dividing by zero. Exactly 1.5, such as 1200x800,
// counts as wide.
bool title_layout_is_narrow(Vec2 view) { return view.x / std::max(view.y, 1.0) < 1.5; }

std::vector<Rect2> title_button_rects(Vec2 view, int count) {
  std::vector<Rect2> rects;
  if (count <= 0) return rects;
  // 310 wide when there is room, else 24 pixels are left on each side: a 340 wide view gives 292.
  // At 48 or less the width is 0, and paint() skips such buttons.
  const double width = std::max(0.0, std::min(310.0, view.x - 48));
  // Full height of the stack without a gap after the last button: four buttons take 4 * 36 + 3 * 6
  // = 162.
  const double stack = count * BUTTON_HEIGHT + (count - 1) * (BUTTON_STEP - BUTTON_HEIGHT);
  double left = 0;
  double top = 0;
  if (title_layout_is_narrow(view)) {
    left = (view.x - width) / 2;
    top = view.y - 28 - stack;
  } else {
    const double margin = std::clamp(view.x * 0.045, 24.0, 58.0);
    left = view.x - margin - width;
    // Starts at 58% of the height unless the stack would then come closer than 28 pixels to the
    // bottom. In a 1280x720 view four buttons start at min(417.6, 530) = 417.6.
    top = std::min(view.y * 0.58, view.y - stack - 28);
  }
  for (int i = 0; i < count; ++i) rects.push_back({left, top + i * BUTTON_STEP, width, BUTTON_HEIGHT});
  return rects;
}

// The corner is not limited here: both sides must be at least twice its length, or the points
// cross over.
std::vector<Vec2> pixel_panel_points(const Rect2& rect, double corner) {
  const double c = corner;
  const double l = rect.x;
  const double t = rect.y;
  const double r = rect.right();
  const double b = rect.bottom();
  return {{l + c, t}, {r - c, t}, {r, t + c}, {r, b - c}, {r - c, b}, {l + c, b}, {l, b - c}, {l, t + c}};
}

Rect2 cover_source_rect(Vec2 source, Vec2 target) {
  if (source.x <= 0 || source.y <= 0 || target.x <= 0 || target.y <= 0) return Rect2({0, 0}, source);
  const double target_aspect = target.x / target.y;
  // A target wider than the picture keeps the full width and trims top and bottom equally;
  // otherwise the sides are trimmed. A 1600x900 picture in a 1000x1000 target keeps a 900x900
  // square starting at x 350.
  if (target_aspect > source.x / source.y) {
    const double h = source.x / target_aspect;
    return {0, (source.y - h) / 2, source.x, h};
  }
  const double w = source.y * target_aspect;
  return {(source.x - w) / 2, 0, w, source.y};
}

// Shifts by the crop's corner, then scales. Nothing is clipped, so a region in the trimmed part
// lands outside the target: with 1600x900 into 1000x1000, x 350 maps to 0 and x 0 to about -389.
Rect2 source_region_to_target(const Rect2& region, Vec2 source, Vec2 target) {
  const Rect2 crop = cover_source_rect(source, target);
  const double sx = crop.w > 0 ? target.x / crop.w : 0.0;
  const double sy = crop.h > 0 ? target.y / crop.h : 0.0;
  return {(region.x - crop.x) * sx, (region.y - crop.y) * sy, region.w * sx, region.h * sy};
}

TitleScreen::TitleScreen() : Screen(std::string(NAME), 1.0) {}

std::vector<TitleButtonRow> TitleScreen::buttons() const { return title_buttons(_save, !_notice.empty(), touch_mode()); }

// Every opening starts on the first row with no pending confirmation. The state is set before
// show(), and the notice is copied because the argument is just a view.
void TitleScreen::open(bool save_exists, std::string_view blocked_notice) {
  _save = save_exists;
  _notice = std::string(blocked_notice);
  _selected = 0;
  _confirm = false;
  show();
}

void TitleScreen::close() { hide(); }

void TitleScreen::set_touch_mode(bool on) {
  // The base class goes first, since sync() counts buttons() by the new mode. Entering touch mode
  // drops QUIT, so with a save a selection at index 3 moves to 2.
  Screen::set_touch_mode(on);
  sync();
}

void TitleScreen::sync() {
  const int count = static_cast<int>(buttons().size());
  _selected = std::clamp(_selected, 0, std::max(0, count - 1));
  // The lookup needs both the tree, for the asset store, and a canvas, to test the font. Until
  // both exist it is left for a later sync().
  if (!_art_looked_up && tree() && measure().canvas()) look_up_art(measure().canvas());
}

void TitleScreen::prefetch_art(AssetStore& assets) {
  assets.prefetch_images({std::string(ArtNames::TITLE_HERO), std::string(ArtNames::TITLE_BANNER)});
}

void TitleScreen::look_up_art(Canvas* canvas) {
  // Set before anything is looked up, so absent art is not searched for again at each sync().
  _art_looked_up = true;
  AssetStore& assets = tree()->host().assets();
  const std::string hero(ArtNames::TITLE_HERO);
  const std::string sheet(ArtNames::TITLE_BANNER);
  const std::string font(ArtNames::TITLE_FONT);
  if (assets.exists(hero)) _hero = assets.texture(hero);
  if (assets.exists(sheet)) _sheet = assets.texture(sheet);
  // A font file that exists but does not load counts as missing.
  if (assets.exists(font) && canvas->has_font(assets.full_path(font))) _title_font = assets.full_path(font);
}

std::string TitleScreen::bottom_line() const {
  if (_confirm) {
    const char* how = touch_mode() ? "tap again · tap another button to cancel" : "press again · Esc cancels";
    return _notice.empty() ? printf_text("start over? %s", how)
                           : printf_text("keep the newer farm safe and start fresh? %s", how);
  }
  return touch_mode() ? "tap a button" : "keyboard: arrows + Enter · mouse: click";
}

std::string TitleScreen::version_text() const {
  const std::string version = tree() ? tree()->host().project_setting("application/config/version") : std::string();
  return version.empty() ? std::string("dev") : "v" + version;
}

// Stops at both ends instead of wrapping round.
void TitleScreen::move(int by) {
  const int count = static_cast<int>(buttons().size());
  _selected = std::clamp(_selected + by, 0, std::max(0, count - 1));
  _confirm = false;  // even at an end, where the selection stays
}

void TitleScreen::activate() {
  const auto rows = buttons();
  if (_selected < 0 || _selected >= static_cast<int>(rows.size())) return;
  switch (rows[static_cast<std::size_t>(_selected)].button) {
    case TitleButton::continue_farm: continue_requested.emit(); break;
    case TitleButton::new_farm:
      // The first press only arms the question and returns without a signal; the second gets past
      // this test and emits. With neither save nor notice one press is enough.
      if ((_save || !_notice.empty()) && !_confirm) {
        _confirm = true;
        return;
      }
      new_game_requested.emit();
      break;
    case TitleButton::options: options_requested.emit(); break;
    case TitleButton::quit: quit_requested.emit(); break;
  }
}

void TitleScreen::key_press(const InputEvent& event) {
  if (!tree()) return;
  const InputMap& map = tree()->input_map();
  auto is = [&](std::string_view action) { return map.is_action_pressed(event, action); };
  // The buttons form one column, so left and right act as up and down. The first matching action
  // wins.
  if (is("move_up") || is("move_left")) {
    move(-1);
  } else if (is("move_down") || is("move_right")) {
    move(+1);
  } else if (is(Actions::CONFIRM) || is(Actions::USE) || is(Actions::INTERACT)) {
    activate();
  } else if (is(Actions::CANCEL)) {
    _confirm = false;
  }
}

bool TitleScreen::pointer_press(Vec2 point, const InputEvent&) {
  const auto rects = button_rects();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (!rects[i].contains(point)) continue;
    // Compare before _selected changes: another button cancels the question, while the same one
    // keeps it so that a second tap confirms. A press outside all buttons leaves it pending.
    if (static_cast<int>(i) != _selected) _confirm = false;
    _selected = static_cast<int>(i);
    activate();
    return true;
  }
  return false;
}

// Draws from back to front, as later calls cover earlier ones: backdrop, dark veil, wordmark,
// buttons, then the small text.
void TitleScreen::paint(Canvas& canvas) {
  const Vec2 view = view_size();
  const Rect2 whole({0, 0}, view);
  if (_hero) {
    canvas.draw_texture(*_hero, whole, cover_source_rect(_hero->size(), view));
  } else {
    canvas.draw_rect(whole, FIELD_GREEN);
  }
  canvas.draw_rect(whole, Palette::INK.with_alpha(0.52f));

  const double mark_top = std::round(view.y * 0.15);
  if (_sheet) {
    const auto& r = ArtNames::TITLE_WORDMARK_REGION;
    canvas.draw_texture(*_sheet, {std::round((view.x - r.w) / 2), mark_top, double(r.w), double(r.h)},
                        {double(r.x), double(r.y), double(r.w), double(r.h)});
  } else {
    TextStyle style;
    style.font = _title_font;
    style.size = 54;
    style.color = Palette::PAPER;
    style.outline_size = 3;
    style.outline_color = Palette::INK;
    style.align = HAlign::center;
    style.width = view.x;
    canvas.draw_text({0, mark_top + 50}, "LOAMRIDGE", style);
  }
  // Measured from the top of the mark, so the tagline keeps its place whether the picture or the
  // text was drawn.
  double line = mark_top + 64 + 26;
  Paint::text(canvas, {0, line}, TAGLINE, {18, Palette::GOLD, HAlign::center, view.x, 2, Palette::INK});

  const auto rows = buttons();
  const auto rects = button_rects();
  for (std::size_t i = 0; i < rows.size() && i < rects.size(); ++i) {
    const Rect2 r = Paint::pixel_rect(rects[i]);
    if (!r.has_area()) continue;
    const bool selected = static_cast<int>(i) == _selected;
    auto shadow = pixel_panel_points({r.x + 3, r.y + 4, r.w, r.h});
    canvas.draw_polygon(shadow, SHADOW);
    const auto octagon = pixel_panel_points(r);
    canvas.draw_polygon(octagon, selected ? Palette::ACCENT : BUTTON_DARK);
    canvas.draw_polyline(octagon, selected ? Palette::GOLD : Palette::PAPER_DARK.with_alpha(0.8f), selected ? 2.0 : 1.0, true);
    if (selected) canvas.draw_line({r.x + 10, r.bottom() - 6}, {r.right() - 10, r.bottom() - 6}, Palette::GOLD, 2.0);
    Paint::text(canvas, {r.x, Paint::centered_baseline(measure(), r, 16)}, rows[i].label,
                {16, Palette::PAPER, HAlign::center, r.w});
  }

  Paint::text(canvas, {12, view.y - 10}, version_text(), {9, Palette::PAPER_DARK});
  line += 22;
  std::size_t start = 0;
  // One text line per line break. The last piece sets start to size + 1, which ends the loop; the
  // <= lets a trailing break still produce an empty line.
  while (!_notice.empty() && start <= _notice.size()) {
    std::size_t end = _notice.find('\n', start);
    if (end == std::string::npos) end = _notice.size();
    Paint::text(canvas, {0, line}, std::string_view(_notice).substr(start, end - start),
                {11, Palette::PAPER, HAlign::center, view.x, 2, Palette::INK});
    line += 15;
    start = end + 1;
  }
  Paint::text(canvas, {0, view.y - 10}, bottom_line(),
              {_confirm ? 11 : 10, _confirm ? Palette::GOLD : Palette::PAPER, HAlign::center, view.x, 2, Palette::INK});
}

}  // namespace loamridge
