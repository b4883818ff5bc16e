/*
 * Drives SelectionMenu through a real node tree with keys and taps, and checks its text, layout,
 * scrolling and choices. Rows go in as JSON, and a choice comes back through the chosen signal as
 * the row itself. A choice leaves the list open, so one test can pick several times and compare
 * running totals of picks and closes.
 */
#include "ui/selection_menu.hpp"

#include <gtest/gtest.h>

#include "platform/recording_canvas.hpp"

namespace loamridge {
namespace {

// Both signal handlers capture this rig by reference, so it must stay where it was built: a copied
// or moved rig would leave them writing to the old object.
struct ListRig {
  explicit ListRig(Vec2 size = {960, 540}) {
    tree.set_viewport_size_override(size);
    list = tree.root().make_child<SelectionMenu>();
    list->chosen.connect([&](const SelectionRow& row) { picks.push_back(row); });
    list->closed.connect([&] { ++closes; });
  }
  bool key(Key k) {
    auto e = InputEvent::key_event(k, true);
    tree.dispatch_input(e);
    return e.handled;
  }
  // Sends the press alone, with no release, so the picks and closes seen after a tap happen on
  // touch down.
  void tap(Vec2 at) {
    auto e = InputEvent::touch_event(0, true, at);
    tree.dispatch_input(e);
  }
  static Json rows(int n) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i) out.push_back({{"label", "Row " + std::to_string(i)}, {"slot_index", i}});
    return out;
  }
  NodeTree tree;
  SelectionMenu* list = nullptr;
  std::vector<Json> picks;
  int closes = 0;
};

TEST(SelectionMenuTest, LabelsTakeTheVoiceRuleIdsAndPayloadsDoNot) {
  ListRig rig;
  EXPECT_FALSE(rig.list->visible());
  EXPECT_EQ(rig.list->title(), "CHOOSE");
  // The first row has a label and gets the voice rule, which keeps BAG in capitals. The second has
  // none, so its id is shown unchanged.
  rig.list->open("SHIP FROM THE BAG", Json::array({{{"label", "PUT IT IN YOUR BAG"}, {"item", "Jam_Pot"}},
                                                   {{"id", "MINE_T4"}, {"floor", 4}}}));
  EXPECT_EQ(rig.list->title(), "ship from the BAG");
  EXPECT_EQ(SelectionMenu::row_text(rig.list->rows()[0]), "put it in your BAG");
  EXPECT_EQ(SelectionMenu::row_text(rig.list->rows()[1]), "MINE_T4");
  EXPECT_TRUE(rig.key(Key::enter));
  ASSERT_EQ(rig.picks.size(), 1u);
  EXPECT_EQ(rig.picks[0]["item"], "Jam_Pot");
  rig.picks[0]["label"] = "changed";  // the copy is the receiver's
  EXPECT_EQ(SelectionMenu::row_text(rig.list->rows()[0]), "put it in your BAG");
  EXPECT_TRUE(rig.list->visible());  // choosing never closes
  EXPECT_TRUE(rig.key(Key::down));
  EXPECT_TRUE(rig.key(Key::down));  // the last row stays
  EXPECT_EQ(rig.list->selected(), 1);
  // An open list takes these keys although they choose nothing, so they do not pass on to whatever
  // lies behind it.
  EXPECT_TRUE(rig.key(Key::space));  // use does not choose here
  EXPECT_TRUE(rig.key(Key::x));
  EXPECT_EQ(rig.picks.size(), 1u);
  EXPECT_TRUE(rig.key(Key::escape));
  EXPECT_EQ(rig.closes, 1);
  rig.list->close();
  EXPECT_EQ(rig.closes, 1);
  EXPECT_FALSE(rig.key(Key::enter));  // hidden: keys pass
}

TEST(SelectionMenuTest, FullAndCompactLayouts) {
  // The full layout spends 162 on everything but the rows and 31 on each row, so a height of 255
  // shows exactly three. The panel then ends at 18 + 924 = 942 across and 16 + 223 = 239 down, the
  // edges that the button positions below are measured from.
  ListRig rig({960, 162 + 31 * 3});
  SelectionMenu& l = *rig.list;
  l.open("Pick", ListRig::rows(5), true);
  EXPECT_FALSE(l.is_compact_touch_sheet());  // a compact request on desktop
  EXPECT_EQ(l.shown_rows(), 3);
  EXPECT_EQ(l.panel_rect(), Rect2(18, 16, 924, 255 - 32));
  EXPECT_EQ(l.row_rect(1), Rect2(32, 126, 896, 28));
  EXPECT_EQ(l.close_rect(), Rect2(942 - 48, 26, 36, 36));
  EXPECT_EQ(l.page_rect(-1), Rect2(942 - 112, 239 - 39, 48, 34));
  EXPECT_EQ(l.page_rect(1).x, 942 - 58);
  l.set_touch_mode(true);
  EXPECT_TRUE(l.is_compact_touch_sheet());
  rig.tree.set_viewport_size_override({720, 1280});
  // The sheet's height is 97 + 47 × 3 = 238, and it sits 10 above the bottom edge: 1280 − 10 − 238
  // = 1032.
  EXPECT_EQ(l.panel_rect(), Rect2(14, 1280 - 10 - 238, 692, 238));
  EXPECT_EQ(l.shown_rows(), 3);
  EXPECT_EQ(l.row_rect(0), Rect2(26, 1032 + 54, 668, 44));
  // Page down moves the scroll by two and selects the third row of the five.
  EXPECT_TRUE(rig.key(Key::page_down));
  EXPECT_EQ(l.scroll(), 2);
  EXPECT_EQ(l.selected(), 2);
  // row_rect counts from the first shown row, not from the start of the list: with the scroll at
  // 2, position 1 is row 3.
  rig.tap(l.row_rect(1).center());
  EXPECT_EQ(rig.picks.back()["slot_index"], 3);
  rig.tap(l.page_rect(-1).center());
  EXPECT_EQ(l.scroll(), 0);
  // A tap outside the panel neither chooses nor closes; the single close counted below comes from
  // the × box.
  rig.tap({1, 1});
  EXPECT_EQ(rig.picks.size(), 1u);
  rig.tap(l.close_rect().center());
  EXPECT_EQ(rig.closes, 1);

  l.open("Pick", Json::array(), true);
  EXPECT_EQ(l.panel_rect().h, 97 + 47);  // sized for one row
  EXPECT_TRUE(rig.key(Key::enter));
  rig.tap(l.row_rect(0).center());
  EXPECT_EQ(rig.picks.size(), 1u);
  RecordingCanvas canvas({720, 1280});
  rig.tree.draw(canvas);
  EXPECT_TRUE(canvas.drew_text("nothing is available."));
  EXPECT_TRUE(canvas.drew_text("tap a row to confirm · tap × to close"));
  EXPECT_EQ(canvas.texts("pick")[0]->style.size, 22);
}

TEST(SelectionMenuTest, KeysScrollTheSelectionIntoViewAndLargeTextScales) {
  ListRig rig({960, 162 + 31 * 3});
  SelectionMenu& l = *rig.list;
  l.open("Pick", ListRig::rows(8));
  for (int i = 0; i < 5; ++i) rig.key(Key::down);
  EXPECT_EQ(l.selected(), 5);
  // Three rows fit, so row 5 is in view once rows 3 to 5 are shown. Paging up then moves by two,
  // to 1, and selects the first shown row.
  EXPECT_EQ(l.scroll(), 3);
  rig.key(Key::q);
  EXPECT_EQ(l.scroll(), 1);
  EXPECT_EQ(l.selected(), 1);
  l.configure_accessibility({{"large_text", true}});
  RecordingCanvas canvas;
  rig.tree.draw(canvas);
  EXPECT_EQ(canvas.texts("row 1")[0]->style.size, 18);
  EXPECT_TRUE(canvas.drew_text("↑/↓ choose · Enter confirm · Esc close"));
}

// On windows smaller than the list's insets every rectangle is held at a width and height of
// 0, so nothing draws inverted and a tap where a row would be chooses nothing.
TEST(SelectionMenuTest, TinyWindowsClampTheGeometryAtZero) {
  // Expected rectangles for one window size. In the full layout 60 − 36 leaves a panel 24 wide,
  // less than the 28 that the row insets take, so the row's width is held at 0. A window 64 wide
  // reaches 0 exactly.
  struct Case {
    Vec2 size;
    bool compact;
    Rect2 panel;
    Rect2 first_row;
  };
  const Case cases[] = {
      {{30, 20}, false, {18, 16, 0, 0}, {32, 95, 0, 28}},
      {{60, 200}, false, {18, 16, 24, 168}, {32, 95, 0, 28}},
      {{64, 200}, false, {18, 16, 28, 168}, {32, 95, 0, 28}},
      {{20, 15}, true, {14, 5, 0, 0}, {26, 59, 0, 44}},
      {{24, 60}, true, {14, 10, 0, 40}, {26, 64, 0, 44}},
      {{40, 400}, true, {14, 246, 12, 144}, {26, 300, 0, 44}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size.x << "x" << c.size.y << (c.compact ? " compact" : " full"));
    ListRig rig(c.size);
    SelectionMenu& l = *rig.list;
    l.set_touch_mode(c.compact);
    // The full cases ask for compact too, but stay full because touch mode is off. One row gives
    // the compact sheet its 97 + 47 = 144 height where the window has room for it.
    l.open("Pick", ListRig::rows(c.compact ? 1 : 4), true);
    ASSERT_EQ(l.is_compact_touch_sheet(), c.compact);
    EXPECT_EQ(l.panel_rect(), c.panel);
    EXPECT_EQ(l.row_rect(0), c.first_row);
    EXPECT_EQ(l.shown_rows(), 1);
    for (const Rect2& r : {l.close_rect(), l.page_rect(-1), l.page_rect(1), l.row_rect(1)}) {
      EXPECT_GE(r.w, 0);
      EXPECT_GE(r.h, 0);
    }
    // The row keeps its height of 28 or 44 but has no width, and as the right edge is outside,
    // even its own corner misses it.
    EXPECT_EQ(l.row_index_at(l.row_rect(0).position()), -1);
    rig.tap(l.row_rect(0).position());
    EXPECT_TRUE(rig.picks.empty());
    RecordingCanvas canvas(c.size);
    rig.tree.draw(canvas);
    for (const DrawRecord& r : canvas.records) {
      EXPECT_GE(r.rect.w, 0) << r.text;
      EXPECT_GE(r.rect.h, 0) << r.text;
    }
    EXPECT_TRUE(rig.key(Key::enter));  // the keys still choose the row
    EXPECT_EQ(rig.picks.size(), 1u);
  }
}

}  // namespace
}  // namespace loamridge
