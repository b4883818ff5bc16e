// The screens drawn for real with the software renderer: the USE disc's accent and its fade,
// the selected hotbar slot's outline, the bag's selection and target outlines, and a shop row's
// highlight with the labels switched off; the veils behind the bag and the shop, seamless around
// their panels.
#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/node.hpp"
#include "platform/sdl/sdl_canvas.hpp"
#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "ui/bag_menu.hpp"
#include "ui/mobile_controls.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"
#include "ui/shop_menu.hpp"
#include "support/shipped_content.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;

constexpr const char* FONT = LOAMRIDGE_SOURCE_DIR "/assets/title/baloo2.woff2";
// The surface, the host and the tree's view share this one size, so a position from a layout can
// be used directly as a pixel position in the read-back image.
constexpr int W = 960, H = 540;

// Alpha is left out of the comparison, since a frame drawn over opaque black has no use for it.
// The default tolerance lets a channel be off by six steps of 255.
bool near(const Color& a, const Color& b, float tol = 6.0f / 255) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Over black, a colour at opacity a leaves a times the colour.
Color over_black(const Color& c, float a) { return {c.r * a, c.g * a, c.b * a, 1}; }

::testing::AssertionResult is_colour(const Image& img, Vec2 at, const Color& want) {
  // The casts drop the fraction: a probe at x 100.7 reads column 100. Callers that probe thin
  // lines round their coordinates first.
  const Color got = img.pixel(static_cast<int>(at.x), static_cast<int>(at.y));
  if (near(got, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at (" << at.x << ", " << at.y << ") got " << int(got.r8()) << "," << int(got.g8())
                                       << "," << int(got.b8()) << " want " << int(want.r8()) << "," << int(want.g8()) << ","
                                       << int(want.b8());
}

// How many pixels of a rectangle are nearly `c`.
int count_of(const Image& img, const Rect2& r, const Color& c) {
  int n = 0;
  // Both ends are truncated and the far one is excluded, so a rectangle from 10.5 to 14.5 covers
  // columns 10 to 13. The tolerance is four times that of near's default, to take in softened
  // edges.
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.bottom()); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.right()); ++x) n += near(img.pixel(x, y), c, 24.0f / 255);
  return n;
}

// Owns the SDL side and a node tree for one test. A test adds its screens to the tree, sets their
// state and calls frame() for the pixels; no process step runs in between, so the picture shows
// the state as the test left it.
class ScreenPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before SDL_Init, which picks the driver. The 0 keeps a value already set in the
    // environment.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The software renderer paints straight into this surface, so the surface has to outlive it.
    _surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    ASSERT_NE(_renderer, nullptr) << SDL_GetError();
    canvas = std::make_unique<SdlCanvas>(_renderer, FONT);
    host.size = {W, H};
    host.pixel_size = {W, H};
    tree = std::make_unique<NodeTree>(host);
    tree->set_viewport_size_override({W, H});
  }
  void TearDown() override {
    // The order matters: nodes go first, then the canvas with what it made on the renderer, then
    // the renderer, then the surface under it, and SDL last. The null checks are needed because
    // TearDown also runs after an assertion has failed in SetUp.
    tree.reset();
    canvas.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    SDL_Quit();
  }
  // Clears to black before drawing, so nothing of an earlier frame shows through in a second call.
  // The null argument asks for the renderer's own output and not an offscreen target.
  Image frame() {
    canvas->begin_frame(Color::black());
    tree->draw(*canvas);
    return canvas->read_pixels(nullptr);
  }
  FakeHost host;
  std::unique_ptr<NodeTree> tree;
  std::unique_ptr<SdlCanvas> canvas;

 private:
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _renderer = nullptr;
};

TEST_F(ScreenPixels, TheUseDiscIsAccentAndFadesNearTheFeet) {
  auto* touch = tree->root().make_child<MobileControls>();
  // Above the label, inside the disc.
  const Vec2 probe = touch->use_center() + Vec2{0, -20};
  EXPECT_TRUE(is_colour(frame(), probe, Palette::ACCENT));
  // An 8 by 8 rectangle centred on the disc is sure to overlap it. The alpha is checked right
  // after the call, so the setter has to update it without waiting for a frame.
  touch->set_player_feet_rect({touch->use_center().x - 4, touch->use_center().y - 4, 8, 8});
  ASSERT_EQ(touch->right_cluster_alpha, 0.35);
  const Image faded = frame();
  const Color got = faded.pixel(static_cast<int>(probe.x), static_cast<int>(probe.y));
  // The faded disc shows the dark shadow through it, so it is no brighter than 35 % accent.
  EXPECT_LE(got.r, over_black(Palette::ACCENT, 0.35f).r + 6.0f / 255);
  // The lower bound shows that the disc is faded and not gone. For an accent red of 0.8 the two
  // limits would be 0.16 and about 0.30.
  EXPECT_GT(got.r, over_black(Palette::ACCENT, 0.2f).r);
  // Scaling a colour over black keeps the ratio between its channels, so this tests the hue apart
  // from the brightness.
  EXPECT_GT(got.r, got.b * 1.5f) << "still the accent's hue";
  // The nose never fades.
  EXPECT_TRUE(is_colour(faded, touch->nose_center() + Vec2{0, -21.5}, Palette::GOLD));
}

TEST_F(ScreenPixels, TheSelectedSlotHasTheThickAccentOutline) {
  auto* touch = tree->root().make_child<MobileControls>();
  touch->set_hotbar(Json::array({Json::object(), Json::object(), Json::object(), Json::object(), Json::object()}), 2);
  const Image img = frame();
  for (int i = 0; i < MobileControls::HOTBAR_SLOTS; ++i) {
    const Rect2 r = touch->drawn_slot_rect(i);
    // Halfway down the left edge the outline is straight, away from the corners; rounding puts the
    // probe on a whole row.
    const double mid = std::round(r.y + r.h / 2);
    if (i == 2) {
      // Accent in three neighbouring columns means an outline at least three pixels thick.
      for (int dx : {0, 1, 2}) EXPECT_TRUE(is_colour(img, {r.x + dx, mid}, Palette::ACCENT)) << "slot " << i << " +" << dx;
    } else {
      EXPECT_TRUE(is_colour(img, {r.x, mid}, Palette::PAPER)) << "slot " << i;
      // Paper at the edge but no longer two columns in: the plain outline is at most two pixels
      // thick.
      EXPECT_FALSE(is_colour(img, {r.x + 2, mid}, Palette::PAPER)) << "slot " << i << ": a thin line";
    }
  }
  EXPECT_LT(touch->drawn_slot_rect(2).y, touch->drawn_slot_rect(1).y) << "the selected slot is raised";
}

TEST_F(ScreenPixels, TheBagOutlinesTheSelectedStackAndTheTargetFavourite) {
  GameState game(shipped_content(), std::make_shared<MemoryStorage>());
  game.new_game("Pippo", 7);
  game.data["inventory"].push_back({{"id", "pawsnip"}, {"qty", 3}});
  auto* bag = tree->root().make_child<BagMenu>();
  bag->configure(&game, &shipped_content());
  // The first number selects the stack and the second the target favourite, which is why slots[1]
  // and favourites[3] are the ones expected to be outlined below.
  bag->open(1, 3);
  const BagLayout l = bag->layout();
  const Image img = frame();
  // One pixel inside the left edge at half height: a rectangle at x 100.4 is probed in column 101.
  const auto edge = [](const Rect2& r) { return Vec2{std::round(r.x) + 1, std::round(r.y + r.h / 2)}; };
  EXPECT_TRUE(is_colour(img, edge(l.slots[1]), Palette::ACCENT));
  EXPECT_FALSE(is_colour(img, edge(l.slots[0]), Palette::ACCENT));
  EXPECT_FALSE(is_colour(img, edge(l.slots[2]), Palette::ACCENT));
  EXPECT_TRUE(is_colour(img, edge(l.favourites[3]), Palette::GOLD));
  EXPECT_FALSE(is_colour(img, edge(l.favourites[0]), Palette::GOLD));
}

TEST_F(ScreenPixels, AShopRowKeepsItsHighlightWhenTheLabelsAreSwitchedOff) {
  GameState game(shipped_content(), std::make_shared<MemoryStorage>());
  game.new_game("Pippo", 7);
  game.data["run"]["time_min"] = 600;
  auto* shop = tree->root().make_child<ShopMenu>();
  shop->configure(&game, &shipped_content());
  shop->open("biscuit");
  const Rect2 row = shop->row_rect(0);
  // Four pixels come off on every side so that the accent border stays out of the counts.
  const Rect2 inner{row.x + 4, row.y + 4, row.w - 8, row.h - 8};
  const Image labelled = frame();
  // Set on the fake host and not in the process, and the shop is not reopened: the switch has to
  // take effect at the next draw.
  host.env["LOAMRIDGE_REDPROOF_SHOP_ROW_PAINT"] = "1";
  const Image bare = frame();
  // The highlight: the accent border and the gold wash, with or without labels.
  for (const Image* img : {&labelled, &bare}) {
    EXPECT_TRUE(is_colour(*img, {std::round(row.x) + 1, std::round(row.y + row.h / 2)}, Palette::ACCENT));
    // The wash has no named colour here, so it is sampled near the inner top right corner of the
    // bare frame. More than half of the inner area must match it, with the text drawn or not.
    EXPECT_GT(count_of(*img, inner, bare.pixel(static_cast<int>(inner.right()) - 2, static_cast<int>(inner.y) + 1)),
              inner.w * inner.h * 0.5);
  }
  EXPECT_GT(count_of(labelled, inner, Palette::INK), 20) << "the label's ink";
  EXPECT_EQ(count_of(bare, inner, Palette::INK), 0) << "no label";
  EXPECT_EQ(bare.pixel(static_cast<int>(inner.x) + 2, static_cast<int>(inner.y) + 2),
            labelled.pixel(static_cast<int>(inner.x) + 2, static_cast<int>(inner.y) + 2));
}

// The view is 959 by 539 on a 960 by 540 surface. The last column and row lie outside it, so the
// loops below stop before W - 1 and H - 1.
TEST_F(ScreenPixels, TheVeilsReachThePanelsEdgesWithoutASeam) {
  // An odd view puts the bag's panel on half pixels.
  tree->set_viewport_size_override({W - 1, H - 1});
  GameState game(shipped_content(), std::make_shared<MemoryStorage>());
  game.new_game("Pippo", 7);
  game.data["run"]["time_min"] = 600;
  auto* bag = tree->root().make_child<BagMenu>();
  bag->configure(&game, &shipped_content());
  auto* shop = tree->root().make_child<ShopMenu>();
  shop->configure(&game, &shipped_content());
  shop->hide();
  struct Case {
    const char* screen;
    float veil;
  };
  // The bag has to come first: the shop's turn hides the bag, while nothing hides the shop again.
  // With both open, two veils would lie over each other and match neither value.
  for (const Case& c : {Case{"bag", 0.78f}, Case{"shop", 0.91f}}) {
    SCOPED_TRACE(c.screen);
    const bool is_bag = std::string(c.screen) == "bag";
    if (is_bag) bag->open(0, 0);
    else {
      bag->hide();
      shop->open("biscuit");
    }
    // Snapped to whole pixels, so the casts below lose nothing, and x0 - 1 and x1 are the columns
    // just outside the panel.
    const Rect2 p = Paint::pixel_rect(is_bag ? bag->layout().panel : shop->panel_rect());
    const Image img = frame();
    const Color veil = over_black(Palette::INK, c.veil);
    const int x0 = static_cast<int>(p.x), y0 = static_cast<int>(p.y);
    const int x1 = static_cast<int>(p.right()), y1 = static_cast<int>(p.bottom());
    int unveiled = 0;
    // Walks the view's first and last rows and the two rows that touch the panel. A panel that
    // reaches the view's edge gives y = -1 or y = H - 1, which the range check skips.
    for (int x = 0; x < W - 1; ++x)
      for (int y : {0, y0 - 1, y1, H - 2})
        if (y >= 0 && y < H - 1 && !near(img.pixel(x, y), veil)) ++unveiled;
    for (int y = 0; y < H - 1; ++y)
      for (int x : {0, x0 - 1, x1, W - 2})
        if (x >= 0 && x < W - 1 && !near(img.pixel(x, y), veil)) ++unveiled;
    EXPECT_EQ(unveiled, 0) << "every pixel next to the panel is veiled";
    // The panel's border lies on its first pixels, not the veil.
    EXPECT_TRUE(is_colour(img, {p.x, p.y + p.h / 2}, Palette::PAPER_DARK));
    // The right and bottom ends are exclusive, so the last painted column is one before right().
    EXPECT_TRUE(is_colour(img, {p.right() - 1, p.y + p.h / 2}, Palette::PAPER_DARK));
    EXPECT_TRUE(is_colour(img, {p.x + p.w / 2, p.bottom() - 1}, Palette::PAPER_DARK));
  }
}

}  // namespace
}  // namespace loamridge
