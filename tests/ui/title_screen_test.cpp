/*
 * Drives the title screen through a NodeTree with key and touch events, then checks the signals it
 * emits, its pending confirm and its bottom line. The button list, layout and cropping are free
 * functions, so they are tested without a tree. Drawing goes to a RecordingCanvas, while a
 * FakeHost supplies settings and in-memory art, so the tests can compare the recorded operations
 * with and without pictures.
 */
#include "ui/title_screen.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/recording_canvas.hpp"
#include "world/art_names.hpp"

namespace loamridge {
namespace {

std::vector<std::string> labels(const std::vector<TitleButtonRow>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.label);
  return out;
}

// The flags are save, notice and touch, in that order. A save puts CONTINUE FARM first, a notice
// turns the new-farm label into START FRESH FARM, and touch drops QUIT. The order matters to the
// tests below, which reach buttons by index.
TEST(TitleScreenTest, ButtonListOverSaveNoticeAndTouch) {
  using L = std::vector<std::string>;
  EXPECT_EQ(labels(title_buttons(false, false, false)), (L{"START NEW FARM", "OPTIONS", "QUIT"}));
  EXPECT_EQ(labels(title_buttons(true, false, false)), (L{"CONTINUE FARM", "NEW FARM", "OPTIONS", "QUIT"}));
  EXPECT_EQ(labels(title_buttons(false, true, false)), (L{"START FRESH FARM", "OPTIONS", "QUIT"}));
  EXPECT_EQ(labels(title_buttons(true, true, false)), (L{"CONTINUE FARM", "START FRESH FARM", "OPTIONS", "QUIT"}));
  EXPECT_EQ(labels(title_buttons(false, false, true)), (L{"START NEW FARM", "OPTIONS"}));
  EXPECT_EQ(labels(title_buttons(true, false, true)), (L{"CONTINUE FARM", "NEW FARM", "OPTIONS"}));
}

// Collects the four signals as words in one list, so a test can check both what was emitted and
// that nothing else was. The handlers capture this rig, so it must stay where it was built while
// the tree can still emit.
struct TitleRig {
  TitleRig() {
    tree.set_viewport_size_override({960, 540});
    title = tree.root().make_child<TitleScreen>();
    title->continue_requested.connect([&] { emitted.push_back("continue"); });
    title->new_game_requested.connect([&] { emitted.push_back("new"); });
    title->options_requested.connect([&] { emitted.push_back("options"); });
    title->quit_requested.connect([&] { emitted.push_back("quit"); });
  }
  // Each key sent this way must be handled, even when it changes nothing, such as Escape with no
  // confirm pending.
  void key(Key k) {
    auto e = InputEvent::key_event(k, true);
    tree.dispatch_input(e);
    EXPECT_TRUE(e.handled);
  }
  void tap(int button) {
    // The rectangles are read afresh for each tap, so the tap follows the current button list. The
    // index must be valid for that list.
    auto e = InputEvent::touch_event(0, true, title->button_rects()[static_cast<std::size_t>(button)].center());
    tree.dispatch_input(e);
  }
  NodeTree tree;
  TitleScreen* title = nullptr;
  std::vector<std::string> emitted;
};

TEST(TitleScreenTest, NewFarmOverASaveNeedsASecondPressAndMovesClearIt) {
  TitleRig rig;
  TitleScreen& t = *rig.title;
  EXPECT_TRUE(t.visible());  // visible from creation
  t.open(true);
  EXPECT_EQ(t.selected(), 0);
  // With a save, index 0 is CONTINUE FARM, so one step down reaches NEW FARM. The first Enter
  // there only arms the confirm and emits nothing.
  rig.key(Key::down);
  rig.key(Key::enter);
  EXPECT_TRUE(t.confirm_pending());
  EXPECT_TRUE(rig.emitted.empty());
  EXPECT_EQ(t.bottom_line(), "start over? press again · Esc cancels");
  rig.key(Key::enter);
  EXPECT_EQ(rig.emitted, (std::vector<std::string>{"new"}));

  t.open(true);
  EXPECT_FALSE(t.confirm_pending());
  rig.key(Key::up);  // at the first button: the selection stays, the confirm would clear
  rig.key(Key::down);
  rig.key(Key::space);  // use activates too
  EXPECT_TRUE(t.confirm_pending());
  rig.key(Key::escape);
  EXPECT_FALSE(t.confirm_pending());
  rig.key(Key::escape);  // cancel never quits
  EXPECT_TRUE(t.visible());
  // Escape left the selection on NEW FARM, so this Enter arms the confirm again instead of
  // emitting, and moving up then clears it. That is why the list still holds one entry at the end.
  rig.key(Key::enter);
  rig.key(Key::up);
  EXPECT_FALSE(t.confirm_pending());
  EXPECT_EQ(t.bottom_line(), "keyboard: arrows + Enter · mouse: click");
  EXPECT_EQ(rig.emitted.size(), 1u);
}

TEST(TitleScreenTest, TapsSelectAndActAndASecondTapConfirms) {
  TitleRig rig;
  TitleScreen& t = *rig.title;
  t.set_touch_mode(true);
  // There is no save here, but the notice alone is enough to make START FRESH FARM ask for a
  // second tap.
  t.open(false, "A newer save was set aside.\nIt is safe.");
  EXPECT_EQ(labels(t.buttons()), (std::vector<std::string>{"START FRESH FARM", "OPTIONS"}));
  rig.tap(0);
  EXPECT_TRUE(t.confirm_pending());
  EXPECT_EQ(t.bottom_line(), "keep the newer farm safe and start fresh? tap again · tap another button to cancel");
  rig.tap(1);  // another button cancels and acts
  EXPECT_FALSE(t.confirm_pending());
  EXPECT_EQ(rig.emitted, (std::vector<std::string>{"options"}));
  // The tap on OPTIONS cancelled the earlier confirm, so starting fresh needs two taps again.
  rig.tap(0);
  rig.tap(0);
  EXPECT_EQ(rig.emitted.back(), "new");
  // A touch outside the buttons stays unhandled, unlike the keys, which the screen takes even when
  // they have no effect.
  auto miss = InputEvent::touch_event(0, true, {2, 2});
  rig.tree.dispatch_input(miss);
  EXPECT_FALSE(miss.handled);
  t.close();
  EXPECT_FALSE(t.visible());
  EXPECT_EQ(rig.emitted.size(), 2u);  // close emits nothing
}

TEST(TitleScreenTest, TouchModeDropsQuitAndKeepsTheConfirm) {
  TitleRig rig;
  TitleScreen& t = *rig.title;
  t.open(true);
  for (int i = 0; i < 3; ++i) rig.key(Key::down);
  EXPECT_EQ(t.buttons()[static_cast<std::size_t>(t.selected())].label, "QUIT");
  // The list shrinks from four buttons to three while index 3 is selected. The selection must move
  // back to the new last button, or it would point past the end.
  t.set_touch_mode(true);
  EXPECT_EQ(t.buttons()[static_cast<std::size_t>(t.selected())].label, "OPTIONS");
  EXPECT_EQ(t.bottom_line(), "tap a button");
  t.open(true);
  rig.key(Key::down);
  rig.key(Key::enter);
  // NEW FARM is at index 1 with or without QUIT, so the pending confirm still belongs to the same
  // button after the switch.
  t.set_touch_mode(false);
  EXPECT_TRUE(t.confirm_pending());
}

TEST(TitleScreenTest, LayoutWideNarrowAndTinyWindows) {
  const auto wide = title_button_rects({1280, 720}, 4);
  // Four buttons of 36 with gaps of 6 make a column of 162. Its top is the smaller of 58% of the
  // height and the place that leaves 28 below: here 417.6 against 530, so 417.6. The right margin
  // is 4.5% of the width, 57.6.
  EXPECT_EQ(wide[0], Rect2(1280 - 57.6 - 310, std::min(720 * 0.58, 720.0 - 162 - 28), 310, 36));
  EXPECT_EQ(wide[1].y - wide[0].y, 42);
  EXPECT_FALSE(title_layout_is_narrow({150, 100}));  // exactly 1.5
  EXPECT_TRUE(title_layout_is_narrow({149, 100}));
  const auto narrow = title_button_rects({720, 1280}, 3);
  // A narrow window centres the column, (720 - 310) / 2 = 205, and anchors it to the bottom. Three
  // buttons take 3 × 36 + 2 × 6 = 120.
  EXPECT_EQ(narrow[0], Rect2(205, 1280 - 28 - 120, 310, 36));
  EXPECT_EQ(title_button_rects({320, 480}, 2)[0].w, 272);
  EXPECT_EQ(title_button_rects({30, 40}, 2)[0].w, 0);  // never negative
  const auto small = title_button_rects({640, 360}, 4);
  EXPECT_EQ(small[0].x, 640 - 28.8 - 310);
  // In this low window 58% would be 208.8, but the column must start at 360 - 162 - 28 = 170 to
  // keep its bottom margin.
  EXPECT_EQ(small[3].bottom(), 360 - 28);
  EXPECT_TRUE(title_button_rects({960, 540}, 0).empty());
}

TEST(TitleScreenTest, GeometryHelpers) {
  // The corner cut of 5 is half the height, so the left and right edges shrink to points. The
  // outline still has eight points, two of them repeated.
  EXPECT_EQ(pixel_panel_points({0, 0, 20, 10}),
            (std::vector<Vec2>{{5, 0}, {15, 0}, {20, 5}, {20, 5}, {15, 10}, {5, 10}, {0, 5}, {0, 5}}));
  // The crop takes the target's shape and stays centred: a square target keeps the full height of
  // 100 and drops 50 from each side. A target with no width gets the whole picture.
  EXPECT_EQ(cover_source_rect({200, 100}, {50, 50}), Rect2(50, 0, 100, 100));
  EXPECT_EQ(cover_source_rect({100, 200}, {200, 100}), Rect2(0, 75, 100, 50));
  EXPECT_EQ(cover_source_rect({960, 540}, {0, 10}), Rect2(0, 0, 960, 540));
  EXPECT_EQ(cover_source_rect({960, 540}, {1920, 1080}), Rect2(0, 0, 960, 540));
  // The mascot's face at a portrait window: a band of the picture's middle is kept.
  const Rect2 face = source_region_to_target({318, 152, 170, 178}, {960, 540}, {720, 1280});
  const Rect2 crop = cover_source_rect({960, 540}, {720, 1280});
  EXPECT_NEAR(crop.w, 303.75, 1e-9);
  EXPECT_NEAR(face.x, (318 - crop.x) * 720 / crop.w, 1e-9);
  EXPECT_NEAR(face.h, 178 * 1280 / 540.0, 1e-9);
}

TEST(TitleScreenTest, DrawsTheFlatFieldAndTheFallbackWordmarkWithoutArt) {
  FakeHost host;
  host.settings["application/config/version"] = "0.3.1";
  NodeTree tree(host);
  tree.set_viewport_size_override({960, 540});
  auto* title = tree.root().make_child<TitleScreen>();
  title->open(false);
  RecordingCanvas canvas({960, 540});
  tree.draw(canvas);
  ASSERT_FALSE(canvas.of(DrawOp::rect).empty());
  // The field is the first rectangle drawn and covers the whole viewport, so later drawing lies on
  // top of it.
  EXPECT_EQ(canvas.of(DrawOp::rect)[0]->rect, Rect2(0, 0, 960, 540));
  EXPECT_TRUE(canvas.of(DrawOp::texture).empty());
  ASSERT_TRUE(canvas.drew_text("LOAMRIDGE"));
  EXPECT_EQ(canvas.texts("LOAMRIDGE")[0]->style.size, 54);
  EXPECT_EQ(canvas.texts("LOAMRIDGE")[0]->style.font, "");
  EXPECT_TRUE(canvas.drew_text("a cosy valley for dogs"));
  EXPECT_TRUE(canvas.drew_text("v0.3.1"));
  EXPECT_EQ(canvas.texts("START NEW FARM")[0]->style.size, 16);

  // With the art: the cover crop of the hero and the wordmark's region of the sheet.
  FakeHost art_host;
  art_host.memory_assets.add_image("assets/title/hero-960.jpg", std::make_shared<Image>(960, 540, "hero"));
  art_host.memory_assets.add_image("assets/title/ui.title.banner.png", std::make_shared<Image>(256, 256, "sheet"));
  NodeTree art_tree(art_host);
  art_tree.set_viewport_size_override({720, 1280});
  auto* art_title = art_tree.root().make_child<TitleScreen>();
  RecordingCanvas art_canvas({720, 1280});
  // This screen was never opened, but it is visible from creation and so draws. Its host has no
  // version setting, which is why the label reads "dev".
  art_tree.draw(art_canvas);
  const auto textures = art_canvas.of(DrawOp::texture);
  ASSERT_EQ(textures.size(), 2u);
  EXPECT_EQ(textures[0]->source, cover_source_rect({960, 540}, {720, 1280}));
  EXPECT_EQ(textures[1]->source, Rect2(0, 96, 256, 64));
  EXPECT_FALSE(art_canvas.drew_text("LOAMRIDGE"));
  EXPECT_TRUE(art_canvas.drew_text("dev"));
  (void)art_title;
}

// A font file that is there but will not load must leave the wordmark on the default font.
TEST(TitleScreenTest, ATitleFontThatFailsToLoadCountsAsMissing) {
  const std::string font(ArtNames::TITLE_FONT);
  // The title font needs both conditions: the host has the file, and the canvas can load it. The
  // first row has a canvas that knows the font but no file, so loading alone is not enough.
  struct Case {
    const char* name;
    bool file_there;
    bool loads;
    std::string expected;
  };
  const Case cases[] = {
      {"no file", false, true, ""},
      {"file that fails to load", true, false, ""},
      {"file that loads", true, true, font},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHost host;
    if (c.file_there) host.memory_assets.add_file(font);
    NodeTree tree(host);
    tree.set_viewport_size_override({960, 540});
    tree.root().make_child<TitleScreen>()->open(false);
    RecordingCanvas canvas({960, 540});
    // The canvas must know the font before the draw, since the wordmark's font is recorded there.
    if (c.loads) canvas.known_fonts.push_back(font);
    tree.draw(canvas);
    ASSERT_TRUE(canvas.drew_text("LOAMRIDGE"));
    EXPECT_EQ(canvas.texts("LOAMRIDGE")[0]->style.font, c.expected);
  }
}

}  // namespace
}  // namespace loamridge
