// The bag, the shop, the selection list and the touch layer in the smallest window the shell
// allows (640 × 360): everything drawn inside the window, no text cut short, shrunk below
// size 6 or drawn over another text, and as many slots and rows shown as the layout rules give.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/host.hpp"
#include "platform/recording_canvas.hpp"
#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "support/shipped_content.hpp"
#include "ui/bag_menu.hpp"
#include "ui/mobile_controls.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"
#include "ui/selection_menu.hpp"
#include "ui/shop_menu.hpp"

namespace loamridge {
namespace {

constexpr Vec2 WINDOW{640, 360};

// Starting from the first point rather than from zero keeps the box right when every point lies on
// one side of the origin. The points {3, 9} and {1, 4} give {1, 4, 2, 5}, in whichever order they
// come; no points give the empty rectangle.
Rect2 bounds_of(const std::vector<Vec2>& points) {
  if (points.empty()) return {};
  double x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
  for (const Vec2& p : points) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Where a record lands on the screen, strokes and discs included.
Rect2 footprint(const DrawRecord& r) {
  switch (r.op) {
    case DrawOp::circle:
    case DrawOp::arc: {
      // The stroke is centred on the rim, so half its width lies outside the radius: radius 30
      // with width 2 reaches 31 and fills a box of 62 × 62. An arc is measured as its whole
      // circle, so its box may be larger than the ink but not smaller.
      const double reach = r.radius + r.width / 2;
      return {r.origin.x + r.a.x - reach, r.origin.y + r.a.y - reach, 2 * reach, 2 * reach};
    }
    case DrawOp::line: {
      // The ends may come in either order. They are relative to the record's origin, which is
      // added once the box is known.
      const Rect2 b = bounds_of({r.a, r.b});
      return {b.x + r.origin.x, b.y + r.origin.y, b.w, b.h};
    }
    case DrawOp::polygon: {
      const Rect2 b = bounds_of(r.points);
      return {b.x + r.origin.x, b.y + r.origin.y, b.w, b.h};
    }
    default:
      return r.screen_rect();
  }
}

bool encloses(const Rect2& outer, const Rect2& inner) {
  // Touching the edge counts as inside. The slack only absorbs rounding in sums such as x + w, and
  // is far below a visible distance.
  constexpr double eps = 1e-9;
  return inner.x >= outer.x - eps && inner.y >= outer.y - eps && inner.right() <= outer.right() + eps &&
         inner.bottom() <= outer.bottom() + eps;
}

// Checks one drawn frame. The window test covers each record, the ellipsis, size and overlap tests
// only the texts. The texts are kept as pointers into the canvas, so nothing may be drawn on it
// while this runs.
void expect_readable(const RecordingCanvas& canvas) {
  const Rect2 window({0, 0}, WINDOW);
  // Without this an empty canvas would pass, as the loops below would have nothing to check. The
  // ASSERT leaves only this helper; the calling test goes on.
  ASSERT_FALSE(canvas.records.empty());
  std::vector<const DrawRecord*> texts;
  for (const DrawRecord& r : canvas.records) {
    EXPECT_TRUE(encloses(window, footprint(r))) << "op " << static_cast<int>(r.op) << " '" << r.text << "' at "
                                                << footprint(r).x << "," << footprint(r).y << " "
                                                << footprint(r).w << "x" << footprint(r).h;
    if (r.op != DrawOp::text) continue;
    // An ellipsis in the drawn text is taken as the mark of a label cut to fit.
    EXPECT_EQ(r.text.find("…"), std::string::npos) << r.text;
    EXPECT_GE(r.style.size, 6) << r.text;
    texts.push_back(&r);
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Starting at i + 1 compares each pair once and never a text with itself.
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      EXPECT_FALSE(texts[i]->rect.intersects(texts[j]->rect)) << "'" << texts[i]->text << "' over '" << texts[j]->text << "'";
    }
  }
}

std::vector<const DrawRecord*> outlines_of_size(const RecordingCanvas& canvas, double side) {
  std::vector<const DrawRecord*> out;
  for (const DrawRecord* r : canvas.of(DrawOp::rect_outline)) {
    // The sides are compared exactly, so only squares drawn at precisely this size are found. The
    // bag test tells its slots (38) from its favourites (44) by this alone.
    if (r->rect.w == side && r->rect.h == side) out.push_back(r);
  }
  return out;
}

struct Look {
  bool large = false;
  bool touch = false;
};

std::string name_of(const Look& look) {
  return std::string(look.large ? "large" : "normal") + (look.touch ? " touch" : " keys");
}

// Large text and touch mode are tried in all four combinations, since a layout that fits with one
// of them may fail with both.
const Look LOOKS[] = {{false, false}, {true, false}, {false, true}, {true, true}};

std::unique_ptr<GameState> farm() {
  // Each call gets its own storage and state, so no round of a loop sees what an earlier one
  // changed.
  auto game = std::make_unique<GameState>(testing::shipped_content(), std::make_shared<MemoryStorage>());
  game->new_game("Pippo", 7);
  // These values are set after new_game so that they hold whatever it wrote before.
  game->data["season"] = "spring";
  game->data["run"]["time_min"] = 600;
  game->data["gold"] = 18450;
  return game;
}

// A bag as full as the capacity allows: stacks of every size of badge and quality.
void fill_bag(GameState& game, int stacks) {
  // There are 24 ids, so stacks must not exceed 24; a larger count would read past the array. The
  // callers ask for 12, 14 and 24.
  const char* ids[] = {"pawsnip", "turnip",    "radish", "pea_pod",  "strawberry", "potato",
                       "tomato",  "corn",      "melon",  "pepper",   "pumpkin",    "carrot",
                       "beet",    "wild_leek", "morel",  "bamboo_rod", "tool_hoe", "stone",
                       "wood",    "coal",      "geode",  "ore_cu", "dandelion", "blueberry"};
  const char* qualities[] = {"normal", "silver", "gold", nullptr};
  Json& bag = game.data["inventory"];
  bag = Json::array();
  for (int i = 0; i < stacks; ++i) {
    // Quantities grow by 7 from 1, so index 0 holds 1, index 2 holds 15 and index 23 holds 162.
    // Index 1 gets 1204 instead, so badges of one to four digits all appear.
    Json stack = {{"id", ids[i]}, {"qty", i == 1 ? 1204 : 1 + i * 7}};
    // Every fourth stack meets the null entry and carries no quality key at all.
    if (const char* q = qualities[i % 4]) stack["quality"] = q;
    bag.push_back(stack);
  }
}

TEST(MinimumWindowTest, TheBagShowsEverySlotAndEveryFavourite) {
  for (const int capacity : {12, 24}) {
    for (const Look& look : LOOKS) {
      SCOPED_TRACE(::testing::Message() << capacity << " slots, " << name_of(look));
      auto game = farm();
      if (capacity == 24) game->data["upgrades"]["backpack"] = true;
      // The bag is filled to its capacity, so each slot has a picture, badge and quality to draw
      // in the space it gets.
      fill_bag(*game, capacity);
      game->assign_favourite(0, 0);
      game->assign_favourite(3, 15);
      FakeHost host;
      NodeTree tree(host);
      tree.set_viewport_size_override(WINDOW);
      auto* bag = tree.root().make_child<BagMenu>();
      bag->configure(game.get(), &testing::shipped_content());
      bag->configure_accessibility({{"large_text", look.large}});
      bag->set_touch_mode(look.touch);
      bag->open(0, 3);  // pawsnip: food, so EAT shows beside the footer
      ASSERT_TRUE(bag->selected_edible());
      RecordingCanvas canvas(WINDOW);
      tree.draw(canvas);
      expect_readable(canvas);
      const BagLayout l = bag->layout();
      EXPECT_TRUE(encloses({{0, 0}, WINDOW}, l.panel));
      const auto slots = outlines_of_size(canvas, 38);
      ASSERT_EQ(slots.size(), static_cast<std::size_t>(capacity));
      // Slots in one row share the same y, so the distinct values count the rows. Six slots to a
      // row make 2 rows for 12 slots and 4 rows for 24.
      std::vector<double> rows;
      for (const DrawRecord* r : slots) {
        if (std::find(rows.begin(), rows.end(), r->rect.y) == rows.end()) rows.push_back(r->rect.y);
      }
      EXPECT_EQ(rows.size(), static_cast<std::size_t>(capacity / 6));
      // Five favourite squares are expected although only two are assigned here, so the empty ones
      // must be drawn too.
      EXPECT_EQ(outlines_of_size(canvas, 44).size(), 5u);
      EXPECT_TRUE(canvas.drew_text(std::to_string(capacity) + " / " + std::to_string(capacity) + " slots"));
      EXPECT_TRUE(canvas.drew_text("EAT"));
      EXPECT_TRUE(canvas.drew_text("1204"));  // four digits in a badge, whole
    }
  }
}

TEST(MinimumWindowTest, TheShopShowsEightRowsAboveTheNoticeAndFooter) {
  for (const int mode : {0, 1}) {
    for (const Look& look : LOOKS) {
      SCOPED_TRACE(::testing::Message() << (mode == 0 ? "BUY, " : "SELL, ") << name_of(look));
      auto game = farm();
      // Fourteen stacks give SELL more rows than fit, which the check on rows.size() below depends
      // on.
      fill_bag(*game, 14);
      FakeHost host;
      NodeTree tree(host);
      tree.set_viewport_size_override(WINDOW);
      auto* shop = tree.root().make_child<ShopMenu>();
      shop->configure(game.get(), &testing::shipped_content());
      shop->configure_accessibility({{"large_text", look.large}});
      shop->set_touch_mode(look.touch);
      shop->open("biscuit");
      auto key = [&](Key k) {
        auto e = InputEvent::key_event(k, true);
        tree.dispatch_input(e);
      };
      // The shop opens on BUY, and this key turns it to SELL.
      if (mode == 1) key(Key::e);
      // Nine steps are more than the eight rows that fit, so the frame is not just that of a
      // freshly opened list.
      for (int i = 0; i < 9; ++i) key(Key::down);
      key(Key::enter);  // a notice under the rows
      ASSERT_FALSE(shop->notice().empty());
      const auto rows = shop->rows();
      // With eight rows or fewer, the count below would show the length of the stock and not the
      // limit set by the window: 209 ÷ 25 is 8.36, of which 8 are whole.
      ASSERT_GT(rows.size(), 8u);
      EXPECT_EQ(shop->shown_rows(), 8);  // (360 − 151) ÷ 25
      RecordingCanvas canvas(WINDOW);
      tree.draw(canvas);
      expect_readable(canvas);
      const int label_size = scaled_size(14, look.large ? 1.18 : 1.0);
      int labels = 0;
      double lowest_row = 0;
      for (const DrawRecord* r : canvas.of(DrawOp::text)) {
        // A row's label is known by its size and by lying at 88 or lower. The n-th one found must
        // lie in the n-th row on the screen, so this relies on rows being drawn from top to
        // bottom.
        if (r->style.size != label_size || r->rect.y < 88) continue;
        ++labels;
        EXPECT_TRUE(encloses(shop->row_rect(labels - 1), r->rect)) << r->text;
      }
      EXPECT_EQ(labels, 8);
      lowest_row = shop->row_rect(7).bottom();
      // The notice is looked up in its normalised form because that is how it is drawn; the footer
      // is drawn as it stands. Each must appear exactly once.
      for (const std::string& below : {normalize_voice_text(shop->notice()), shop->footer()}) {
        const auto found = canvas.texts(below);
        ASSERT_EQ(found.size(), 1u) << below;
        EXPECT_GE(found[0]->rect.y, lowest_row) << below;
      }
      EXPECT_EQ(shop->pixel_evidence_claims()[1].rect.bottom(), lowest_row);
    }
  }
}

TEST(MinimumWindowTest, TheListShowsItsRowsClearOfThePageButtons) {
  struct Case {
    bool compact;
    int rows;
    int shown;
  };
  // Full: (360 − 162) ÷ 31 rows; compact: three rows at most in a 97 + 3 × 47 sheet.
  for (const Case c : {Case{false, 10, 6}, Case{true, 5, 3}, Case{true, 1, 1}}) {
    for (const Look& look : LOOKS) {
      // The compact sheet belongs to touch mode, so its cases skip the two looks with keys.
      if (c.compact && !look.touch) continue;
      SCOPED_TRACE(::testing::Message() << (c.compact ? "compact " : "full ") << c.rows << ", " << name_of(look));
      NodeTree tree;
      tree.set_viewport_size_override(WINDOW);
      auto* list = tree.root().make_child<SelectionMenu>();
      list->configure_accessibility({{"large_text", look.large}});
      list->set_touch_mode(look.touch);
      Json rows = Json::array();
      for (int i = 0; i < c.rows; ++i) rows.push_back({{"label", "Ship " + std::to_string(7 + i) + " pawsnips · 210g"}});
      list->open("SHIPPING BIN", rows, c.compact);
      ASSERT_EQ(list->is_compact_touch_sheet(), c.compact);
      EXPECT_EQ(list->shown_rows(), c.shown);
      RecordingCanvas canvas(WINDOW);
      tree.draw(canvas);
      expect_readable(canvas);
      int shown = 0;
      // Rows are given as "Ship 7 …" but drawn as "ship 7 …". Each match adds 1, so with ten rows
      // in the full list exactly six may be found.
      for (int i = 0; i < c.rows; ++i) shown += canvas.drew_text("ship " + std::to_string(7 + i) + " pawsnips · 210g");
      EXPECT_EQ(shown, c.shown);
      const Rect2 last = list->row_rect(c.shown - 1);
      EXPECT_TRUE(encloses(list->panel_rect(), last));
      for (const int d : {-1, 1}) EXPECT_LE(last.bottom(), list->page_rect(d).y);
      const auto footer = canvas.texts(list->footer());
      ASSERT_EQ(footer.size(), 1u);
      // The footer and the page buttons both lie below the last row, so they must also be kept
      // apart from each other.
      for (const int d : {-1, 1}) EXPECT_FALSE(footer[0]->rect.intersects(list->page_rect(d)));
      EXPECT_GE(footer[0]->rect.y, last.bottom());
    }
  }
}

TEST(MinimumWindowTest, TheTouchLayerKeepsEveryControlApartAndInside) {
  for (const bool stick : {false, true}) {
    SCOPED_TRACE(stick ? "stick held" : "idle");
    FakeHost host;
    host.size = WINDOW;
    host.pixel_size = WINDOW;
    NodeTree tree(host);
    tree.set_viewport_size_override(WINDOW);
    auto* touch = tree.root().make_child<MobileControls>();
    touch->set_hotbar(Json::array({{{"id", "tool_hoe"}, {"qty", 1}}, {{"id", "tool_can"}, {"qty", 1}},
                                   {{"id", "tool_axe"}, {"qty", 1}}, {{"id", "tool_pick"}, {"qty", 1}},
                                   {{"id", "seed_pawsnip"}, {"qty", 1204}}}),
                      1);
    touch->set_guide_slot(4);
    if (stick) {
      // At 640 × 360 the movement region covers x below 320 and y from 211, so this point starts a
      // stick. The drag of {24, -14} is about 27.8 long, within the stick's reach of 40, so the
      // anchor stays where it was pressed.
      const Vec2 anchor{110, 260};
      ASSERT_EQ(touch->pointer_element_at(anchor), "movement");
      auto press = InputEvent::touch_event(0, true, anchor);
      tree.dispatch_input(press);
      auto drag = InputEvent::touch_drag_event(0, anchor + Vec2{24, -14});
      tree.dispatch_input(drag);
      ASSERT_TRUE(touch->stick_anchor().has_value());
    }
    RecordingCanvas canvas(WINDOW);
    tree.draw(canvas);
    expect_readable(canvas);
    EXPECT_EQ(touch->slot_rect(0).w, 44);  // the full side: 640 leaves room for 5 × 44 + 12
    const auto claims = touch->fixed_claim_regions();
    ASSERT_EQ(claims.size(), 10u);
    for (std::size_t i = 0; i < claims.size(); ++i) {
      EXPECT_TRUE(encloses({{0, 0}, WINDOW}, claims[i])) << i;
      // Ten regions make 45 pairs, and a shared area would leave one touch claimed by two
      // controls.
      for (std::size_t j = i + 1; j < claims.size(); ++j) EXPECT_FALSE(claims[i].intersects(claims[j])) << i << " " << j;
    }
    int slots = 0;
    // Only the slots are filled INK squares of 44; BAG is 86 × 44 and BOOK 51 × 25, so neither is
    // counted.
    for (const DrawRecord* r : canvas.of(DrawOp::rect)) slots += r->color == Palette::INK && r->rect.w == 44 && r->rect.h == 44;
    EXPECT_EQ(slots, 5);
    for (const char* label : {"USE", "TALK", "BAG", "BOOK", "1", "2", "3", "4", "5", "1204"}) {
      EXPECT_TRUE(canvas.drew_text(label)) << label;
    }
    // Every label sits inside its own control.
    EXPECT_TRUE(encloses(touch->bag_rect(), canvas.texts("BAG")[0]->rect));
    EXPECT_TRUE(encloses(touch->book_rect(), canvas.texts("BOOK")[0]->rect));
    // Slots count from 0 in the code and from 1 on their labels, so index 4 is the slot labelled
    // 5, which holds the stack of 1204.
    EXPECT_TRUE(encloses(touch->drawn_slot_rect(4), canvas.texts("1204")[0]->rect));
  }
}

}  // namespace
}  // namespace loamridge
