// Draws each primitive into an offscreen target with the software renderer and reads the
// pixels back.
#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <utility>

#include <gtest/gtest.h>

#include "platform/camera.hpp"
#include "platform/node.hpp"
#include "platform/sdl/sdl_canvas.hpp"
#include "support/temp_dir.hpp"

namespace loamridge {
namespace {

constexpr const char* FONT = LOAMRIDGE_SOURCE_DIR "/assets/title/baloo2.woff2";

// Gives each test a canvas on a software renderer and a 128 by 128 offscreen target. The tests
// draw into the target and read it back, so the 256 by 256 surface behind the renderer mostly just
// has to exist.
class SdlCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    _surface = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(_surface, nullptr);
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    ASSERT_NE(_renderer, nullptr) << SDL_GetError();
    canvas = std::make_unique<SdlCanvas>(_renderer, FONT);
    // The frame is begun here so that test bodies can go straight to begin_target.
    canvas->begin_frame(Color::black());
    target = canvas->create_render_target(128, 128);
  }
  void TearDown() override {
    // The target is a texture of this renderer, so it has to go before the canvas, the renderer
    // and the surface.
    target.reset();
    canvas.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    SDL_Quit();
  }
  // Runs the given painting with the target bound and returns a copy of its pixels. The target is
  // not cleared in between, so a second call in the same test paints over the first.
  Image draw(const std::function<void(Canvas&)>& paint) {
    canvas->begin_target(*target);
    paint(*canvas);
    canvas->end_target();
    return canvas->read_pixels(target.get());
  }
  // Alpha counts here: an untouched pixel and opaque black differ in nothing else. The tolerance
  // absorbs two steps of rounding in a channel.
  static bool near(const Color& a, const Color& b, float tol = 2.5f / 255) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
  }
  std::unique_ptr<SdlCanvas> canvas;
  TexturePtr target;

 private:
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _renderer = nullptr;
};

const Color RED{1, 0, 0, 1};
// What a pixel of the fresh target holds until something is drawn on it.
const Color CLEAR{0, 0, 0, 0};

TEST_F(SdlCanvasTest, FilledAndOutlinedShapesLandOnTheirPixels) {
  const Image img = draw([](Canvas& c) {
    c.draw_rect({2, 2, 20, 20}, RED);
    // The outline runs around x 30 to 50, so the probe at 31 lies on the line and the one at 40 in
    // the hollow.
    c.draw_rect_outline({30, 2, 20, 20}, RED, 3);
    // The corner probe at (61, 3) is 9 pixels off the centre in both directions, about 12.7 away
    // and so outside the radius of 10, though inside the circle's bounding box.
    c.draw_circle({70, 12}, 10, RED);
    // Width 2 around radius 10 paints from 9 to 11, so the probe at (110, 12) hits the ring and
    // the centre stays empty.
    c.draw_arc({100, 12}, 10, 0, 2 * std::numbers::pi, 32, RED, 2);
    // An L: the notch at its upper right stays empty.
    c.draw_polygon({{2, 40}, {22, 40}, {22, 50}, {12, 50}, {12, 60}, {2, 60}}, RED);
    // Width 4 around y 50 covers 48 to 52: the probe at 50 is on the line, the one at 54 beside
    // it.
    c.draw_line({30, 50}, {60, 50}, RED, 4);
  });
  struct Probe {
    int x, y;
    bool painted;
    const char* what;
  };
  const Probe probes[] = {
      {12, 12, true, "rect centre"},      {1, 1, false, "outside rect"},   {31, 12, true, "outline edge"},
      {40, 12, false, "outline centre"},  {70, 12, true, "circle centre"}, {61, 3, false, "circle corner"},
      {110, 12, true, "arc ring"},        {100, 12, false, "arc centre"},  {5, 55, true, "polygon foot"},
      {18, 55, false, "polygon notch"},   {18, 44, true, "polygon arm"},   {45, 50, true, "line"},
      {45, 54, false, "beside the line"},
  };
  for (const auto& p : probes) {
    const Color c = img.pixel(p.x, p.y);
    if (p.painted) EXPECT_TRUE(near(c, RED)) << p.what;
    else EXPECT_TRUE(near(c, CLEAR)) << p.what;
  }
}

TEST_F(SdlCanvasTest, TexturesUseNearestFilteringRegionsAndModulation) {
  auto checker = std::make_shared<Image>(2, 2, "checker");
  checker->set_pixel(0, 0, RED);
  checker->set_pixel(1, 0, Color(0, 0, 1, 1));
  checker->set_pixel(0, 1, Color(0.25f, 0.25f, 0.25f, 1));
  checker->set_pixel(1, 1, Color::white());
  Texture tex(checker);
  const Image img = draw([&](Canvas& c) {
    c.draw_texture(tex, {0, 0, 16, 16});                              // scaled up eight times
    // The source rectangle is in texels, as position and size: this takes the blue one at (1, 0)
    // alone.
    c.draw_texture(tex, {20, 0, 8, 8}, {1, 0, 1, 1});                 // one texel
    c.draw_texture(tex, {40, 0, 8, 8}, {1, 1, 1, 1}, Color(0.5f, 0.5f, 0.5f));
    c.draw_texture(tex, {60, 0, 8, 8}, {0, 1, 1, 1}, Color(2, 2, 2));  // brightened past 1
    c.draw_texture(tex, {80, 0, 8, 8}, {0, 0, 1, 1}, Color(1, 1, 1, 0.5f));
  });
  EXPECT_TRUE(near(img.pixel(7, 7), RED));  // hard edge right at the texel border
  // Two texels over 16 pixels meet between columns 7 and 8. Linear filtering would mix red and
  // blue in both.
  EXPECT_TRUE(near(img.pixel(8, 7), Color(0, 0, 1, 1)));
  EXPECT_TRUE(near(img.pixel(24, 4), Color(0, 0, 1, 1)));
  EXPECT_TRUE(near(img.pixel(44, 4), Color(0.5f, 0.5f, 0.5f, 1), 3.0f / 255));
  // The grey texel of 0.25 times 2 gives 0.5. A tint cut off at 1 would leave it at 0.25.
  EXPECT_TRUE(near(img.pixel(64, 4), Color(0.5f, 0.5f, 0.5f, 1), 3.0f / 255));
  // Half opacity over a clear target: half the colour, half the cover.
  EXPECT_NEAR(img.pixel(84, 4).r, 0.5, 0.01);
  EXPECT_NEAR(img.pixel(84, 4).a, 0.5, 0.01);
}

TEST_F(SdlCanvasTest, TallAndWidePicturesUploadEveryRowInPlace) {
  // Taller than one upload band, and one row wider than a band: no row lost or shifted at a seam.
  for (const auto& [w, h] : {std::pair{96, 300}, std::pair{17000, 3}}) {
    SCOPED_TRACE(::testing::Message() << w << "x" << h);
    auto picture = std::make_shared<Image>(w, h, "rows");
    for (std::size_t i = 3; i < picture->rgba.size(); i += 4) picture->rgba[i] = 0xFF;  // copied, not blended
    // The colour names its row: 43 gives red 43 and green 0, while 299 gives red 43 and green 40,
    // so rows 256 apart do not look alike. Blue follows the column.
    for (int y = 0; y < h; ++y)
      for (int x : {0, w / 2, w - 1}) picture->set_pixel(x, y, Color::from_rgba8(y % 256, y / 256 * 40, x % 200, 255));
    Texture tex(picture);
    const int shown = std::min(h, 128);
    // The target shows 128 rows at most, so 300 rows are read in slices of 128, 128 and 44; the
    // picture with three rows needs one slice.
    for (int top = 0; top < h; top += shown) {
      const double n = std::min(shown, h - top);
      // Copies the picture's last column into column 0 of the target. The far end of a row is
      // where a wrong row length would show first.
      const Image img = draw([&](Canvas& c) { c.draw_texture(tex, {0, 0, 1, n}, {double(w - 1), double(top), 1, n}); });
      for (int y = 0; y < n; ++y)
        ASSERT_EQ(img.pixel(0, y), picture->pixel(w - 1, top + y)) << "row " << top + y;
    }
  }
}

TEST_F(SdlCanvasTest, AdditiveBlendAddsUp) {
  const Image img = draw([](Canvas& c) {
    c.draw_rect({0, 0, 10, 10}, Color(0.25f, 0, 0, 1));
    // With plain mixing the second opaque rectangle would replace the first and leave 0.25; adding
    // gives 0.5.
    c.set_blend(BlendMode::add);
    c.draw_rect({0, 0, 10, 10}, Color(0.25f, 0, 0, 1));
    // Drawn twice on purpose: 0.25 + 0.25 is 0.5. A circle whose pieces overlapped within one call
    // would come out brighter.
    c.draw_circle({25, 5}, 4, Color(0.25f, 0, 0, 1));
    c.draw_circle({25, 5}, 4, Color(0.25f, 0, 0, 1));
    // The blend mode stays until it is changed, so it is set back before the shapes that have to
    // mix.
    c.set_blend(BlendMode::mix);
    c.draw_rect({40, 0, 10, 10}, Color::white());
    c.draw_circle({45, 5}, 4, Color(0, 0, 0, 0.5f));  // see-through shapes blend
  });
  EXPECT_NEAR(img.pixel(5, 5).r, 0.5, 0.01);
  EXPECT_NEAR(img.pixel(25, 5).r, 0.5, 0.01);
  EXPECT_NEAR(img.pixel(45, 5).r, 0.5, 0.01);
}

TEST_F(SdlCanvasTest, TextDrawsWithOutlineMeasuresAndIsRenderedOnce) {
  TextStyle style;
  style.size = 20;
  style.color = Color::white();
  style.outline_size = 2;
  style.outline_color = RED;
  const Image img = draw([&](Canvas& c) { c.draw_text({4, 40}, "Wg USE", style); });
  int white = 0, red = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 128; ++x) {
      const Color p = img.pixel(x, y);
      // White is the fill, and red without green is the outline. The alpha limit leaves out the
      // soft edge pixels, which belong to neither.
      if (p.a > 0.9f && p.r > 0.95f && p.g > 0.95f) ++white;
      if (p.a > 0.9f && p.r > 0.95f && p.g < 0.05f) ++red;
    }
  EXPECT_GT(white, 20);
  EXPECT_GT(red, 20);
  // Nothing drawn above the ascent.
  const auto m = canvas->font_metrics("", 20);
  // The text's baseline is at y 40. Above the ascent, 2 pixels go to the outline and 2 are spare:
  // an ascent of 18 would test row 18.
  for (int x = 0; x < 128; ++x) EXPECT_NEAR(img.pixel(x, static_cast<int>(40 - m.ascent - 4)).a, 0.0, 0.01);

  const Vec2 small = canvas->measure_text("Wg USE", "", 10);
  const Vec2 big = canvas->measure_text("Wg USE", "", 20);
  EXPECT_GT(small.x, 10);
  // Twice the size should be about twice as wide; the margin allows for rounding of the glyph
  // widths at small sizes.
  EXPECT_NEAR(big.x / small.x, 2.0, 0.25);
  EXPECT_FALSE(canvas->has_font("/no/such/font.ttf"));
  EXPECT_TRUE(canvas->has_font(FONT));

  // Taken after the text has been drawn once. Ten more frames with the same text and style must
  // not raise the count, so a rendered text has to outlive the frame it was made in.
  const auto renders = canvas->text_renders();
  for (int frame = 0; frame < 10; ++frame) {
    canvas->begin_frame();
    canvas->draw_text({4, 40}, "Wg USE", style);
  }
  EXPECT_EQ(canvas->text_renders(), renders);
}

TEST_F(SdlCanvasTest, CentredAndRightAlignedTextIsTheLeftLineMovedByWhatMeasuringSays) {
  TextStyle style;
  style.size = 16;
  style.color = Color::white();
  // Alignment works within this width, counted from the drawing position. At x 0 it spans the
  // whole page, so a text 50 wide moves by 39 when centred and by 78 when right-aligned.
  style.width = 128;
  // Each line on a page of its own: the fixture's target keeps what was drawn before.
  const auto line = [&] {
    const TexturePtr page = canvas->create_render_target(128, 128);
    canvas->begin_target(*page);
    canvas->draw_text({0, 40}, "Tally 7", style);
    canvas->end_target();
    return canvas->read_pixels(page.get());
  };
  const Image left = line();
  const double w = canvas->measure_text("Tally 7", "", 16).x;
  ASSERT_GT(w, 20);
  for (const auto& [align, shift] : {std::pair{HAlign::center, std::lround((128 - w) / 2)},
                                     std::pair{HAlign::right, std::lround(128 - w)}}) {
    SCOPED_TRACE(shift);
    // The lambda holds style by reference, so the next page is drawn with this alignment.
    style.align = align;
    const Image moved = line();
    int inked = 0;
    // Follows the inked pixels of the left-aligned page and expects the same value shift columns
    // further on. The bound keeps the shifted column on the page, and the count afterwards makes
    // sure that an empty page cannot pass.
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x + shift < 128; ++x)
        if (left.pixel(x, y).a > 0) {
          ++inked;
          ASSERT_EQ(moved.pixel(x + static_cast<int>(shift), y), left.pixel(x, y)) << x << "," << y;
        }
    EXPECT_GT(inked, 30);
  }
}

TEST_F(SdlCanvasTest, DefaultFontIsPresentOnlyWhenItLoads) {
  EXPECT_TRUE(canvas->has_font(""));
  // A second canvas on the fixture's renderer. As a local it is gone before TearDown destroys that
  // renderer.
  SdlCanvas broken(canvas->renderer(), "/no/such/default.ttf");
  EXPECT_FALSE(broken.has_font(""));
  EXPECT_EQ(broken.measure_text("GOAL", "", 12).x, 0.0);  // why callers need their estimate
  SdlCanvas none(canvas->renderer(), "");
  EXPECT_FALSE(none.has_font(""));
}

TEST_F(SdlCanvasTest, AFontIsReadOnceAndServesEverySizeFromMemory) {
  testing::TempDir dir;
  const auto copy = dir.path() / "face.ttf";
  std::filesystem::copy_file(FONT, copy);
  SdlCanvas reader(canvas->renderer(), copy.string());
  EXPECT_TRUE(reader.has_font(""));
  // This measurement follows the font's first use, while the file is still there; it is the base
  // for the ratio at the end.
  const double small = reader.measure_text("Wg USE", "", 10).x;
  // Gone from the disk after its first use: later sizes, outlines and glyphs still come.
  std::filesystem::remove(copy);
  TextStyle style;
  // Neither this size nor the text drawn with it has been used before, so no earlier rendering can
  // stand in for reading the font.
  style.size = 26;
  style.color = Color::white();
  style.outline_size = 2;
  style.outline_color = RED;
  reader.begin_frame(Color::black());
  // Declared after reader and so released before it, the same order as in the fixture.
  const TexturePtr page = reader.create_render_target(128, 128);
  reader.begin_target(*page);
  reader.draw_text({4, 60}, "Qj 42", style);
  reader.end_target();
  const Image img = reader.read_pixels(page.get());
  int white = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 128; ++x)
      if (img.pixel(x, y).a > 0.9f && img.pixel(x, y).g > 0.95f) ++white;
  EXPECT_GT(white, 20);
  // Size 20 is new as well and is measured with the file already deleted.
  EXPECT_NEAR(reader.measure_text("Wg USE", "", 20).x / small, 2.0, 0.25);
  // A file unreadable from the start stays a quiet fallback to the default font.
  EXPECT_FALSE(reader.has_font((dir.path() / "missing.ttf").string()));
}

TEST_F(SdlCanvasTest, TreeTintsItsLayerAndLightsShineOverIt) {
  NodeTree tree;
  tree.set_viewport_size_override({128, 128});
  // A white rectangle, so the value read back is directly the factor or sum applied to it.
  struct Block : Node {
    Rect2 r;
    explicit Block(Rect2 rect) : r(rect) {}
    void draw(Canvas& c) override { c.draw_rect(r, Color::white()); }
  };
  tree.root().make_child<Block>(Rect2{0, 0, 64, 64});
  tree.root().make_child<CanvasTint>("Daylight", Color(0.5f, 0.5f, 0.5f));
  // A layer of its own: the tint belongs to the layer it was added to and must not reach the block
  // in here.
  auto* ui = tree.root().make_child<CanvasLayer>("Interface", 10);
  ui->make_child<Block>(Rect2{64, 0, 64, 64});
  auto glow = std::make_shared<Image>(8, 8, "glow");
  // An even grey of 0.25 without falloff makes the expected sum simple: 1.0 times the tint 0.5,
  // plus 0.25 at energy 1, is 0.75.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) glow->set_pixel(x, y, Color(0.25f, 0.25f, 0.25f, 1));
  auto* light = tree.root().make_child<PointLight>("Lamp");
  light->texture = std::make_shared<Texture>(glow);
  light->set_position({16, 16});
  light->energy = 1.0;

  // The tree is drawn with the target bound, so its tint and light passes have to end up in the
  // target too.
  canvas->begin_target(*target);
  tree.draw(*canvas);
  canvas->end_target();
  const Image img = canvas->read_pixels(target.get());
  EXPECT_NEAR(img.pixel(40, 40).r, 0.5, 0.01);   // tinted world
  EXPECT_NEAR(img.pixel(16, 16).r, 0.75, 0.01);  // tint plus the light
  EXPECT_NEAR(img.pixel(100, 40).r, 1.0, 0.01);  // the interface is untinted
}

}  // namespace
}  // namespace loamridge
