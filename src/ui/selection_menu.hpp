// The one generic picker: a titled list of rows the controller fills for a context. It shows
// and reports; the controller acts and closes it.
#pragma once

#include <string>
#include <string_view>

#include "platform/json.hpp"
#include "platform/signal.hpp"
#include "ui/screen.hpp"

namespace loamridge {

// A `label` or `id` plus the opener's payload keys, carried through to `chosen`.
using SelectionRow = Json;

class SelectionMenu : public Screen {
 public:
  static constexpr std::string_view NAME = "SelectionMenu";
  SelectionMenu();

  void open(std::string_view title, const Json& entries, bool compact_touch = false);

  Signal<const SelectionRow&> chosen;

  bool is_compact_touch_sheet() const { return touch_mode() && _compact_requested; }
  Rect2 panel_rect() const;
  Rect2 close_rect() const;
  Rect2 page_rect(int direction) const;
  Rect2 row_rect(int visible_index) const;
  int row_index_at(Vec2 point) const;
  int shown_rows() const;

  const std::string& title() const { return _title; }
  const Json& rows() const { return _rows; }
  int selected() const { return _selected; }
  int scroll() const { return _scroll; }
  std::string footer() const;
  // What a row shows: its label, else its id, else nothing.
  static std::string row_text(const Json& row);

  void sync() override;

 protected:
  void key_press(const InputEvent& event) override;
  bool pointer_press(Vec2 point, const InputEvent& event) override;
  void paint(Canvas& canvas) override;

 private:
  int row_count() const { return static_cast<int>(_rows.size()); }
  void choose();
  void move(int by);
  void page(int direction);
  void keep_in_view();

  std::string _title = "CHOOSE";
  Json _rows = Json::array();
  int _selected = 0;
  int _scroll = 0;
  bool _compact_requested = false;
};

}  // namespace loamridge
