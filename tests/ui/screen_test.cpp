/*
 * Checks overlapping hit regions and the circle test, then the input, draw and close behaviour of
 * Screen. A counting subclass sits in a node tree, events go in through the tree, and its counters
 * show which ones reached the hooks. Those counters run on through the test, so later expectations
 * depend on the events sent before them.
 */
#include "ui/screen.hpp"

#include <gtest/gtest.h>

#include "platform/recording_canvas.hpp"

namespace loamridge {
namespace {

TEST(PointerRegionTest, FirstRegionHoldingThePointWinsEdgesHalfOpen) {
  const std::vector<PointerRegion> regions = {{"close", {0, 0, 10, 10}}, {"row:0", {5, 5, 20, 10}}};
  EXPECT_EQ(resolve_pointer_regions({5, 5}, regions), "close");
  // The boxes overlap from 5 to 10 on both axes. At x = 10 the point has left "close" but still
  // lies in "row:0", which spans 5 to 25 across.
  EXPECT_EQ(resolve_pointer_regions({10, 5}, regions), "row:0");   // the right edge is outside
  EXPECT_EQ(resolve_pointer_regions({24.9, 14.9}, regions), "row:0");
  EXPECT_EQ(resolve_pointer_regions({25, 14}, regions), "");
  EXPECT_EQ(resolve_pointer_regions({0, 0}, {}), "");
  // 3² + 4² = 25 = 5², exactly on the rim, unlike the half-open rectangles.
  EXPECT_TRUE(circle_contains({0, 0}, 5, {3, 4}));  // the rim counts
  EXPECT_FALSE(circle_contains({0, 0}, 5, {3, 4.01}));
}

struct ProbeScreen : Screen {
  ProbeScreen() : Screen("Probe") {}
  int keys = 0;
  int pointers = 0;
  int syncs = 0;
  int paints = 0;
  void sync() override { ++syncs; }
  void key_press(const InputEvent&) override { ++keys; }
  // The result claims the press. key_press returns nothing, so a key's handled mark cannot come
  // from the probe.
  bool pointer_press(Vec2, const InputEvent&) override {
    ++pointers;
    return true;
  }
  void paint(Canvas&) override { ++paints; }
};

TEST(ScreenTest, TakesDiscretePressesOnlyWhileVisibleAndSyncsAroundInputAndDraw) {
  NodeTree tree;
  auto* screen = tree.root().make_child<ProbeScreen>();
  int closed = 0;
  screen->closed.connect([&] { ++closed; });

  auto press = InputEvent::key_event(Key::x, true);
  tree.dispatch_input(press);
  EXPECT_TRUE(press.handled);
  auto echo = InputEvent::key_event(Key::x, true, true);
  tree.dispatch_input(echo);
  EXPECT_FALSE(echo.handled);
  auto release = InputEvent::key_event(Key::x, false);
  tree.dispatch_input(release);
  EXPECT_FALSE(release.handled);
  auto tap = InputEvent::touch_event(0, true, {4, 4});
  tree.dispatch_input(tap);
  EXPECT_TRUE(tap.handled);
  auto right = InputEvent::mouse_button_event(MouseButton::right, true, {4, 4});
  tree.dispatch_input(right);
  EXPECT_FALSE(right.handled);
  EXPECT_EQ(screen->keys, 1);
  EXPECT_EQ(screen->pointers, 1);
  const int syncs_after_input = screen->syncs;
  // Five events went in, though only the first key press and the tap reached a hook.
  EXPECT_EQ(syncs_after_input, 5);

  RecordingCanvas canvas;
  tree.draw(canvas);
  EXPECT_EQ(screen->paints, 1);
  EXPECT_EQ(screen->syncs, syncs_after_input + 1);
  EXPECT_TRUE(screen->measure().has_font());

  screen->close();
  screen->close();
  EXPECT_EQ(closed, 1);
  auto later = InputEvent::key_event(Key::x, true);
  tree.dispatch_input(later);
  EXPECT_FALSE(later.handled);
  EXPECT_EQ(screen->keys, 1);
}

TEST(ScreenTest, LargeTextScalesFontSizes) {
  ProbeScreen screen;
  EXPECT_EQ(screen.font_size(12), 12);
  screen.configure_accessibility({{"large_text", true}});
  EXPECT_EQ(screen.font_size(12), 14);
  // This also replaces the earlier true: the scale returns to 1.0.
  screen.configure_accessibility({{"large_text", "yes"}});  // the wrong kind counts as off
  EXPECT_EQ(screen.text_scale(), 1.0);
}

}  // namespace
}  // namespace loamridge
