/*
 * Shows a titled list of rows for picking one, either as a near full-view panel or as a short
 * sheet at the bottom for compact touch. Opening it copies the rows and resets the cursor; key and
 * pointer input then move the cursor and scroll offset, or emit the picked row through a signal
 * without closing the menu. Painting and hit testing share the same rectangle methods, so what is
 * drawn is what can be tapped. Row rectangles count from the first visible row, and the scroll
 * offset turns them into entry indices.
 */
#include "ui/selection_menu.hpp"

#include <algorithm>
#include <cmath>

#include "platform/node.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"
#include "ui/text.hpp"

namespace loamridge {

namespace {

// Position is kept and only the size is floored: a view 30 wide gives 30 - 36 = -6, which becomes
// 0.
Rect2 non_negative(Rect2 r) {
  r.w = std::max(0.0, r.w);
  r.h = std::max(0.0, r.h);
  return r;
}

}  // namespace

SelectionMenu::SelectionMenu() : Screen(std::string(NAME)) { hide(); }

// The test is for null, not for emptiness, so a label of "" does not fall back to the id.
std::string SelectionMenu::row_text(const Json& row) {
  const Json& label = json::at(row, "label");
  if (!label.is_null()) return json::as_text(label);
  const Json& id = json::at(row, "id");
  return id.is_null() ? std::string() : json::as_text(id);
}

// Anything but an array gives an empty list. Only string labels go through the voice rule; ids and
// payload keys stay as given, so a row that shows its id shows it unchanged.
void SelectionMenu::open(std::string_view title, const Json& entries, bool compact_touch) {
  _title = normalize_voice_text(title);
  _rows = Json::array();
  if (entries.is_array()) {
    for (const Json& entry : entries) {
      Json row = entry;
      if (row.is_object() && row.contains("label") && row["label"].is_string()) {
        row["label"] = normalize_voice_text(row["label"].get<std::string>());
      }
      _rows.push_back(std::move(row));
    }
  }
  _compact_requested = compact_touch;
  _selected = 0;
  _scroll = 0;
  show();
}

Rect2 SelectionMenu::panel_rect() const {
  const Vec2 v = view_size();
  if (!is_compact_touch_sheet()) return non_negative({18, 16, v.x - 36, v.y - 32});
  // The sheet grows with its rows up to three, and its bottom stays 10 above the view's edge. Two
  // rows in a view 400 high give h = 97 + 94 = 191 and y = 400 - 10 - 191 = 199.
  const int r = std::clamp(row_count(), 1, 3);
  const double h = std::max(0.0, std::min(97.0 + r * 47.0, v.y - 20));
  return non_negative({14, v.y - 10 - h, v.x - 28, h});
}

Rect2 SelectionMenu::close_rect() const {
  const Rect2 p = panel_rect();
  return {p.right() - 48, p.y + 10, 36, 36};
}

Rect2 SelectionMenu::page_rect(int direction) const {
  const Rect2 p = panel_rect();
  return {p.right() - (direction < 0 ? 112 : 58), p.bottom() - 39, 48, 34};
}

// Inverts the height sum of the sheet: (191 - 97) / 47 = 2 rows. The floor of 1 keeps the scroll
// arithmetic valid in a view too short for a whole row.
int SelectionMenu::shown_rows() const {
  if (is_compact_touch_sheet()) return std::max(1, static_cast<int>(std::floor((panel_rect().h - 97) / 47)));
  return std::max(1, static_cast<int>(std::floor((view_size().y - 162) / 31)));
}

// Takes a position on screen, not an entry index. The step is 3 larger than the row height in both
// layouts, which leaves a gap between rows.
Rect2 SelectionMenu::row_rect(int visible_index) const {
  if (is_compact_touch_sheet()) {
    const Rect2 p = panel_rect();
    return non_negative({p.x + 12, p.y + 54 + visible_index * 47.0, p.w - 24, 44});
  }
  return non_negative({32, 95 + visible_index * 31.0, view_size().x - 64, 28});
}

// Returns an index into the whole list, or -1 when no visible row holds the point. With an empty
// list the loop never runs.
int SelectionMenu::row_index_at(Vec2 point) const {
  const int shown = std::min(shown_rows(), row_count() - _scroll);
  for (int i = 0; i < shown; ++i) {
    if (row_rect(i).contains(point)) return _scroll + i;
  }
  return -1;
}

std::string SelectionMenu::footer() const {
  return touch_mode() ? "tap a row to confirm · tap × to close" : "↑/↓ choose · Enter confirm · Esc close";
}

// Scrolls by the least that shows the selection: with 5 rows shown, scroll 0 and selection 7,
// scroll becomes 3 and rows 3 to 7 are visible. The last clamp stops blank space from opening
// below the final row.
void SelectionMenu::keep_in_view() {
  const int shown = shown_rows();
  if (_selected < _scroll) _scroll = _selected;
  if (_selected >= _scroll + shown) _scroll = _selected - shown + 1;
  _scroll = std::clamp(_scroll, 0, std::max(0, row_count() - shown));
}

// The number of visible rows follows the view size, so selection and scroll are fitted again here.
void SelectionMenu::sync() {
  _selected = std::clamp(_selected, 0, std::max(0, row_count() - 1));
  keep_in_view();
}

void SelectionMenu::choose() {
  // On an empty list the selection rests at 0, so this bound check is what prevents reading a
  // missing row.
  if (_selected < 0 || _selected >= row_count()) return;
  // The signal passes a reference. The copy keeps the row alive if a handler reopens the menu and
  // replaces the list during the emit.
  const SelectionRow copy = _rows[static_cast<std::size_t>(_selected)];
  chosen.emit(copy);
}

void SelectionMenu::move(int by) {
  _selected = std::clamp(_selected + by, 0, std::max(0, row_count() - 1));
  keep_in_view();
}

// Steps one row less than a page so that one row carries over, then selects the top row. With 10
// shown of 25, scroll goes 0, 9, 15, the last held back by the clamp.
void SelectionMenu::page(int direction) {
  const int shown = shown_rows();
  _scroll = std::clamp(_scroll + direction * std::max(1, shown - 1), 0, std::max(0, row_count() - shown));
  _selected = std::clamp(_scroll, 0, std::max(0, row_count() - 1));
}

void SelectionMenu::key_press(const InputEvent& event) {
  const InputMap& map = tree() ? tree()->input_map() : InputMap::empty();
  // Without a tree every action test is false, yet the raw page keys below still work.
  auto is = [&](std::string_view action) { return tree() && map.is_action_pressed(event, action); };
  if (is(Actions::CANCEL) || is(Actions::JOURNAL)) {
    close();
  } else if (is(Actions::MOVE_UP)) {
    move(-1);
  } else if (is(Actions::MOVE_DOWN)) {
    move(+1);
  } else if (is(Actions::CONFIRM)) {
    choose();
  } else if (event.is_key_press(Key::page_up) || event.is_key_press(Key::q)) {
    page(-1);
  } else if (event.is_key_press(Key::page_down) || event.is_key_press(Key::e)) {
    page(+1);
  }
}

// Buttons are tested before rows, so they win where a very small view makes them overlap. A row
// press selects and confirms at once; a press that hits nothing returns false.
bool SelectionMenu::pointer_press(Vec2 point, const InputEvent&) {
  if (close_rect().contains(point)) {
    close();
    return true;
  }
  if (page_rect(-1).contains(point)) {
    page(-1);
    return true;
  }
  if (page_rect(+1).contains(point)) {
    page(+1);
    return true;
  }
  const int row = row_index_at(point);
  if (row < 0) return false;
  _selected = row;
  choose();
  return true;
}

void SelectionMenu::paint(Canvas& canvas) {
  const Vec2 v = view_size();
  canvas.draw_rect({0, 0, v.x, v.y}, Palette::INK.with_alpha(0.91f));
  const Rect2 panel = Paint::pixel_rect(panel_rect());
  Paint::plate(canvas, panel, Palette::PAPER, Palette::PAPER_DARK, 3.0);
  Paint::text(canvas, {panel.x + 16, panel.y + 34},
              ellipsize(_title, panel.w - 140, width_of(measure(), font_size(22), size_factor_width(0.55))),
              {font_size(22), Palette::INK});
  const Rect2 close_box = close_rect();
  Paint::text(canvas, {close_box.x, Paint::centered_baseline(measure(), close_box, font_size(25))}, "×",
              {font_size(25), Palette::ACCENT, HAlign::center, close_box.w});
  for (int d : {-1, +1}) {
    const Rect2 r = page_rect(d);
    Paint::plate(canvas, r, Palette::PAPER_DARK);
    Paint::text(canvas, {r.x, Paint::centered_baseline(measure(), r, font_size(14))}, d < 0 ? "▲" : "▼",
                {font_size(14), Palette::INK, HAlign::center, r.w});
  }
  const int size = font_size(15);
  const int shown = std::min(shown_rows(), row_count() - _scroll);
  for (int i = 0; i < shown; ++i) {
    const int index = _scroll + i;
    const Rect2 r = Paint::pixel_rect(row_rect(i));
    const bool selected = index == _selected;
    Paint::plate(canvas, r, selected ? Palette::GOLD.with_alpha(0.45f) : Palette::PAPER_DARK.with_alpha(0.25f),
                 selected ? Palette::ACCENT : Color::transparent(), 2.0);
    // The 24 taken off is the 12 of padding on both sides of the text.
    const std::string text = ellipsize(row_text(_rows[static_cast<std::size_t>(index)]), r.w - 24,
                                       width_of(measure(), size, size_factor_width(0.55)));
    Paint::text(canvas, {r.x + 12, Paint::centered_baseline(measure(), r, size)}, text, {size, Palette::INK});
  }
  if (_rows.empty()) {
    Paint::text(canvas, {panel.x + 16, panel.y + 70}, "nothing is available.", {size, Palette::INK.with_alpha(0.6f)});
  }
  Paint::text(canvas, {panel.x + 16, panel.bottom() - 14}, footer(), {font_size(12), Palette::INK.with_alpha(0.75f)});
}

}  // namespace loamridge
