#include "ui/bag_menu.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/recording_canvas.hpp"
#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"

namespace loamridge {
namespace {

struct BagRig {
  BagRig() {
    content.data["items"] = {{"items",
                              {{{"id", "pawsnip"}, {"name", "Pawsnip"}, {"category", "crop"}, {"energy", 12}},
                               {{"id", "stone"}, {"name", 5}, {"category", "resource"}},
                               {{"id", "tool_hoe"}, {"name", "Hoe"}}}}};
    game = std::make_unique<GameState>(content, std::make_shared<MemoryStorage>());
    game->data = {{"inventory",
                   {{{"id", "tool_hoe"}, {"qty", 1}},
                    {{"id", "pawsnip"}, {"qty", 3}, {"quality", "gold"}},
                    {{"id", "stone"}, {"qty", 1204}, {"quality", "normal"}}}},
                  {"favourites", Json::array({nullptr, nullptr, nullptr, nullptr, nullptr})},
                  {"upgrades", Json::object()}};
    host.memory_assets.add_image("assets/art/item.tool_hoe.png", std::make_shared<Image>(16, 16, "hoe"));
    tree.set_viewport_size_override({960, 540});
    bag = tree.root().make_child<BagMenu>();
    bag->configure(game.get(), &content);
    bag->favourite_requested.connect([&](int f, int i) { pins.emplace_back(f, i); });
    bag->item_used.connect([&](int i) { events.push_back("used:" + std::to_string(i)); });
    bag->closed.connect([&] { events.push_back("closed"); });
  }
  bool key(Key k) {
    auto e = InputEvent::key_event(k, true);
    tree.dispatch_input(e);
    return e.handled;
  }
  void tap(Vec2 at) {
    auto e = InputEvent::touch_event(0, true, at);
    tree.dispatch_input(e);
  }
  FakeHost host;
  NodeTree tree{host};
  ContentDb content;
  std::unique_ptr<GameState> game;
  BagMenu* bag = nullptr;
  std::vector<std::pair<int, int>> pins;
  std::vector<std::string> events;
};

TEST(BagMenuTest, LayoutFor12And24Slots) {
  const BagLayout small = bag_layout({960, 540}, 12);
  EXPECT_EQ(small.rows, 2);
  EXPECT_EQ(small.panel, Rect2(352, 153.5, 256, 233));  // half pixels kept
  EXPECT_EQ(small.slots[7], Rect2(352 + 8 + 40, 153.5 + 43 + 40, 38, 38));
  EXPECT_EQ(small.close, Rect2(352 + 256 - 42, 159.5, 34, 30));
  EXPECT_EQ(small.eat, Rect2(352 + 256 - 66, 153.5 + 123 + 7, 54, 34));
  EXPECT_EQ(small.favourites[0], Rect2(352 + 12, 153.5 + 123 + 58, 44, 44));
  EXPECT_EQ(small.favourites[4].right() - small.favourites[0].x, 232);
  const BagLayout big = bag_layout({960, 540}, 24);
  EXPECT_EQ(big.rows, 4);
  EXPECT_EQ(big.panel.h, 313);
}

TEST(BagMenuTest, OpenClampsAndKeysActInTheirOrder) {
  BagRig rig;
  BagMenu& b = *rig.bag;
  b.open(30, 9);
  EXPECT_EQ(b.selected(), 11);
  EXPECT_EQ(b.target_favourite(), 4);
  EXPECT_TRUE(rig.key(Key::num_2));  // an empty slot: only the target moves
  EXPECT_EQ(b.target_favourite(), 1);
  EXPECT_TRUE(rig.pins.empty());
  b.open(3);
  rig.key(Key::up);
  EXPECT_EQ(b.selected(), 0);
  b.open(8);
  rig.key(Key::down);
  EXPECT_EQ(b.selected(), 11);
  b.open(5);
  rig.key(Key::right);
  EXPECT_EQ(b.selected(), 6);
  b.open(2);
  EXPECT_TRUE(rig.key(Key::e));  // stone is not food: swallowed, nothing else
  EXPECT_TRUE(b.visible());
  EXPECT_TRUE(rig.events.empty());
  rig.key(Key::enter);
  rig.key(Key::enter);  // the same pin again: the controller unpins
  EXPECT_EQ(rig.pins, (std::vector<std::pair<int, int>>{{0, 2}, {0, 2}}));
  b.open(1);
  rig.key(Key::e);
  EXPECT_EQ(rig.events, (std::vector<std::string>{"used:1", "closed"}));
  b.close();
  EXPECT_EQ(rig.events.size(), 2u);
  b.open(0);
  EXPECT_TRUE(rig.key(Key::i));  // the bag key closes it, and is not passed on to open it again
  EXPECT_FALSE(b.visible());
  EXPECT_EQ(rig.events.back(), "closed");
  b.open(0);
  EXPECT_TRUE(rig.key(Key::escape));
  EXPECT_FALSE(b.visible());
  EXPECT_EQ(rig.events.size(), 4u);
}

TEST(BagMenuTest, PointerOrderEatOnlyWhileEdibleMarginAndOutside) {
  BagRig rig;
  BagMenu& b = *rig.bag;
  b.open(2);
  const BagLayout l = b.layout();
  EXPECT_EQ(b.pointer_element_at(l.eat.center()), "");  // no EAT under stone
  rig.tap(l.eat.center());
  EXPECT_TRUE(b.visible());
  EXPECT_EQ(b.pointer_element_at({l.panel.x + 2, l.panel.y + 2}), "");  // the margin
  rig.tap(l.slots[1].center());
  EXPECT_EQ(b.selected(), 1);
  EXPECT_TRUE(rig.pins.empty());
  EXPECT_EQ(b.pointer_element_at(l.eat.center()), "use");
  rig.tap(l.favourites[3].center());
  EXPECT_EQ(rig.pins.back(), std::make_pair(3, 1));
  EXPECT_EQ(b.pointer_element_at({-5, 5}), "");
  EXPECT_EQ(b.pointer_element_at({5, 5}), "dismiss");
  rig.tap({5, 5});
  EXPECT_EQ(rig.events, (std::vector<std::string>{"closed"}));
  EXPECT_EQ(b.pixel_evidence_claims()[1].rect, Rect2(l.slots[0].x, l.slots[0].y, 6 * 40 - 2, 2 * 40 - 2));
}

TEST(BagMenuTest, StacksDrawArtOrLettersDotsAndShrinkingBadges) {
  BagRig rig;
  BagMenu& b = *rig.bag;
  b.open(1);
  RecordingCanvas canvas;
  rig.tree.draw(canvas);
  rig.tree.draw(canvas);
  EXPECT_EQ(canvas.of(DrawOp::texture).size(), 2u);  // the hoe, twice
  EXPECT_EQ(b.art_lookups(), 4u);  // hoe, pawsnip, stone, satchel: once each
  EXPECT_TRUE(canvas.drew_text("PAW"));
  EXPECT_TRUE(canvas.drew_text("STO"));
  EXPECT_TRUE(canvas.drew_text("pawsnip ×3"));
  EXPECT_TRUE(canvas.drew_text("crop · keys 1–5 pin/unpin below"));
  EXPECT_TRUE(canvas.drew_text("EAT"));
  EXPECT_TRUE(canvas.drew_text("3 / 12 slots"));
  int gold_dots = 0;
  for (const auto* c : canvas.of(DrawOp::circle)) gold_dots += c->color == Palette::GOLD && c->radius == 4;
  EXPECT_EQ(gold_dots, 2);  // normal quality shows none
  // The number shrinks while wider than 26: four digits at 4.5 each fit, six need size 8.
  EXPECT_EQ(stack_badge({0, 0, 38, 38}, 1204, 1.0, b.measure()).size, 9);
  EXPECT_EQ(stack_badge({0, 0, 38, 38}, 1204, 1.0, b.measure()).rect.w, 25);
  const Badge badge = stack_badge({0, 0, 38, 38}, 123456, 1.0, b.measure());
  EXPECT_EQ(badge.size, 8);
  EXPECT_EQ(badge.rect, Rect2(38 - 3 - 31, 38 - 2 - 13, 31, 13));
  const Badge two = stack_badge({0, 0, 38, 38}, 12, 1.0, b.measure());
  EXPECT_EQ(two.size, 9);
  EXPECT_EQ(two.rect.w, 16);
  EXPECT_EQ(stack_badge({0, 0, 38, 38}, 7, 1.0, b.measure()).rect.w, 14);
  const Badge none = stack_badge({0, 0, 38, 38}, 123456, 1.0, TextMeasure());
  EXPECT_EQ(none.size, 6);
  EXPECT_EQ(none.rect.w, 32);
  b.set_touch_mode(true);
  EXPECT_EQ(b.footer_lines()[1], "crop · tap a favourite below to pin/unpin");
  b.open(2);
  EXPECT_EQ(b.footer_lines()[0], "stone ×1204");  // a name that is not text shows the id
  b.open(0);
  EXPECT_EQ(b.footer_lines()[1], "tool · tap a favourite below to pin/unpin");
  b.open(5);
  EXPECT_EQ(b.footer_lines(), (std::vector<std::string>{"empty slot"}));
}

// Both footer lines are drawn whole: beside EAT when they fit, the rest under it, never over it.
TEST(BagMenuTest, TheFooterIsDrawnWholeBesideOrUnderEat) {
  struct Case {
    int slot;
    bool touch;
    bool large;
    const char* second;
  };
  const Case cases[] = {
      {1, true, false, "crop · tap a favourite below to pin/unpin"},
      {1, true, true, "crop · tap a favourite below to pin/unpin"},
      {1, false, false, "crop · keys 1–5 pin/unpin below"},
      {1, false, true, "crop · keys 1–5 pin/unpin below"},
      {2, true, false, "resource · tap a favourite below to pin/unpin"},
      {2, true, true, "resource · tap a favourite below to pin/unpin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "slot " << c.slot << (c.touch ? " touch" : " keys") << (c.large ? " large" : ""));
    BagRig rig;
    BagMenu& b = *rig.bag;
    b.configure_accessibility({{"large_text", c.large}});
    b.set_touch_mode(c.touch);
    b.open(c.slot);
    RecordingCanvas canvas;
    rig.tree.draw(canvas);
    const BagLayout l = b.layout();
    const int small = scaled_size(9, c.large ? 1.12 : 1.0);
    std::string second;
    for (const DrawRecord& r : canvas.records) {
      if (r.op != DrawOp::text || r.a.y < l.footer.y || r.a.y > l.favourites[0].y) continue;
      EXPECT_EQ(r.text.find("…"), std::string::npos) << r.text;
      EXPECT_LE(r.rect.right(), l.panel.right() - 10) << r.text;
      if (b.selected_edible() && r.text != "EAT") {
        EXPECT_FALSE(r.rect.intersects(l.eat)) << r.text;
      }
      if (r.style.size == small) second += (second.empty() ? "" : " ") + r.text;
    }
    EXPECT_EQ(second, c.second);
    EXPECT_EQ(b.footer_lines()[1], c.second);
  }
}

// Pictures are looked for once per id however many frames and openings draw them.
TEST(BagMenuTest, TheStoreIsAskedOncePerPicture) {
  BagRig rig;
  BagMenu& b = *rig.bag;
  rig.game->assign_favourite(0, 0);
  b.open(1);
  RecordingCanvas canvas;
  for (int frame = 0; frame < 3; ++frame) rig.tree.draw(canvas);
  b.close();
  b.open(2);
  rig.tree.draw(canvas);
  const auto& store = rig.host.memory_assets;
  for (const char* id : {"tool_hoe", "pawsnip", "stone", "satchel"}) {
    const std::string path = std::string("assets/art/item.") + id + ".png";
    EXPECT_EQ(store.exists_asks(path), 1) << id;
  }
  EXPECT_EQ(store.image_asks("assets/art/item.tool_hoe.png"), 1);  // the hoe, in its slot and its box
  EXPECT_EQ(store.image_asks("assets/art/item.pawsnip.png"), 0);  // a miss is not loaded at all
  EXPECT_EQ(store.asks().size(), 4u);
}

// Quality dots by the stack's quality, in the grid and in the favourite boxes alike: gold for
// gold, one silver-grey for every other quality, none for normal or no quality.
TEST(BagMenuTest, QualityDotsAreGoldSilverOrNone) {
  BagRig rig;
  BagMenu& b = *rig.bag;
  rig.game->data["inventory"] = {{{"id", "pawsnip"}, {"qty", 2}, {"quality", "gold"}},
                                 {{"id", "stone"}, {"qty", 4}, {"quality", "silver"}},
                                 {{"id", "wood"}, {"qty", 1}, {"quality", "iridium"}},
                                 {{"id", "clay"}, {"qty", 1}, {"quality", "normal"}},
                                 {{"id", "coal"}, {"qty", 1}}};
  for (int i = 0; i < 5; ++i) rig.game->assign_favourite(i, 4 - i);  // box i pins slot 4 − i
  b.open(0);
  RecordingCanvas canvas;
  rig.tree.draw(canvas);
  const BagLayout l = b.layout();
  auto dot_in = [&](const Rect2& exact) -> const DrawRecord* {
    const Rect2 box = Paint::pixel_rect(exact);
    const DrawRecord* found = nullptr;
    for (const DrawRecord* c : canvas.of(DrawOp::circle)) {
      if (c->radius != 4 || !box.contains(c->a)) continue;
      EXPECT_EQ(found, nullptr) << "two dots in one box";
      EXPECT_EQ(c->a, (Vec2{box.x + 7, box.y + 7}));
      found = c;
    }
    return found;
  };
  enum Dot { none, gold, silver };
  const Dot expected[] = {gold, silver, silver, none, none};
  Color silver_seen;
  for (int slot = 0; slot < 5; ++slot) {
    for (const bool in_box : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "slot " << slot << (in_box ? " in its favourite box" : " in the grid"));
      const DrawRecord* dot = dot_in(in_box ? l.favourites[static_cast<std::size_t>(4 - slot)] : l.slots[slot]);
      if (expected[slot] == none) {
        EXPECT_EQ(dot, nullptr);
        continue;
      }
      ASSERT_NE(dot, nullptr);
      if (expected[slot] == gold) {
        EXPECT_EQ(dot->color, Palette::GOLD);
        continue;
      }
      EXPECT_NE(dot->color, Palette::GOLD);
      const float hi = std::max({dot->color.r, dot->color.g, dot->color.b});
      const float lo = std::min({dot->color.r, dot->color.g, dot->color.b});
      EXPECT_LT(hi - lo, 0.1f);  // a grey, not a tint
      EXPECT_GT(lo, 0.5f);       // light enough to read on the wells
      if (silver_seen == Color()) silver_seen = dot->color;
      EXPECT_EQ(dot->color, silver_seen);  // one silver for every other quality
    }
  }
}

// A rod counts as a tool in the grid (its well and its kind), but a favourite box puts only
// "tool_" ids in the tool well.
TEST(BagMenuTest, ARodSitsInTheToolWellInTheGridButNotInItsBox) {
  BagRig rig;
  BagMenu& b = *rig.bag;
  rig.game->data["inventory"] = {{{"id", "tool_hoe"}, {"qty", 1}},
                                 {{"id", "bamboo_rod"}, {"qty", 1}},
                                 {{"id", "stone"}, {"qty", 3}},
                                 {{"id", "rod_spare"}, {"qty", 1}}};
  for (int i = 0; i < 4; ++i) rig.game->assign_favourite(i, i);
  b.open(5);  // an empty slot: no box matches the selection, so none is filled in the accent
  RecordingCanvas canvas;
  rig.tree.draw(canvas);
  const BagLayout l = b.layout();
  auto fill_of = [&](const Rect2& exact) {
    const Rect2 box = Paint::pixel_rect(exact);
    for (const DrawRecord* r : canvas.of(DrawOp::rect)) {
      if (r->rect == box) return r->color;
    }
    ADD_FAILURE() << "no fill at " << box.x << "," << box.y;
    return Color();
  };
  const Color tool_well = fill_of(l.slots[0]);
  const Color well = fill_of(l.slots[2]);
  ASSERT_NE(tool_well, well);
  EXPECT_EQ(fill_of(l.slots[5]), well);  // an empty slot
  struct Case {
    int slot;
    Color grid;
    Color box;
    const char* kind;
  };
  const Case cases[] = {
      {0, tool_well, tool_well, "tool"},
      {1, tool_well, well, "tool"},  // "rod" anywhere in the id
      {3, tool_well, well, "tool"},
      {2, well, well, "resource"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(fill_of(l.slots[static_cast<std::size_t>(c.slot)]), c.grid);
    EXPECT_EQ(fill_of(l.favourites[static_cast<std::size_t>(c.slot)]), c.box);
    b.open(c.slot);
    EXPECT_EQ(b.footer_lines()[1].substr(0, b.footer_lines()[1].find(' ')), c.kind);
  }
  // The box that pins the selected stack is filled in the accent whatever it holds.
  b.open(1);
  canvas.clear();
  rig.tree.draw(canvas);
  EXPECT_EQ(fill_of(l.favourites[1]), Palette::ACCENT);
  EXPECT_EQ(fill_of(l.slots[1]), tool_well);
}

}  // namespace
}  // namespace loamridge
