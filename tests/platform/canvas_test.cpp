/*
 * Pins down the drawing layer's pure helpers: triangulation, colours, image opacity, rectangles,
 * text decoding and word capitalisation. The recording canvas is tested too, since it logs each
 * draw call with the origin, modulate and target depth in force at that moment. Expected numbers
 * are worked out by hand from small shapes and sizes.
 */
#include <gtest/gtest.h>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "platform/recording_canvas.hpp"
#include "platform/system.hpp"

namespace loamridge {
namespace {

// Sums half the absolute cross product of each index triple, so the winding of a triangle does not
// matter. A gap lowers the sum and an overlap raises it, which is why comparing it with the
// polygon's known area tests the cover.
double triangles_area(const std::vector<Vec2>& poly, const std::vector<int>& tris) {
  double area = 0;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
    area += std::abs((poly[tris[i + 1]] - poly[tris[i]]).cross(poly[tris[i + 2]] - poly[tris[i]])) / 2;
  return area;
}

TEST(Triangulate, CoversConvexAndConcavePolygonsInEitherWinding) {
  const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // An L shape (area 75) and a seven-point arrow (concave at the shaft).
  const std::vector<Vec2> ell{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};
  const std::vector<Vec2> arrow{{0, -10}, {8, 0}, {3, 0}, {3, 10}, {-3, 10}, {-3, 0}, {-8, 0}};
  EXPECT_NEAR(triangles_area(square, triangulate_polygon(square)), 100, 1e-9);
  EXPECT_NEAR(triangles_area(ell, triangulate_polygon(ell)), 75, 1e-9);
  auto reversed = ell;
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_NEAR(triangles_area(reversed, triangulate_polygon(reversed)), 75, 1e-9);
  // The head is 16 wide and 10 high, area 80; the shaft is 6 by 10, area 60.
  EXPECT_NEAR(triangles_area(arrow, triangulate_polygon(arrow)), 80 + 60, 1e-9);
  EXPECT_TRUE(triangulate_polygon({{0, 0}, {1, 1}}).empty());
  // Three points on one line enclose no area, so they give no triangles, just like two points.
  EXPECT_TRUE(triangulate_polygon({{0, 0}, {1, 1}, {2, 2}}).empty());
}

TEST(Color, HexTextsAndBytes) {
  EXPECT_EQ(Color::from_hex("#2c2320"), Color::from_rgba8(0x2c, 0x23, 0x20));
  EXPECT_EQ(Color::from_hex("F6ECD480"), Color::from_rgba8(0xf6, 0xec, 0xd4, 0x80));
  // Digits that are not hex fall back to white.
  EXPECT_EQ(Color::from_hex("#zzzzzz"), Color::white());
  // Channels outside 0 to 1 are clamped when turned into bytes: 2.0 gives 255 and -1.0 gives 0.
  EXPECT_EQ(Color(2.0f, -1.0f, 0.5f).r8(), 255);
  EXPECT_EQ(Color(2.0f, -1.0f, 0.5f).g8(), 0);
}

TEST(Image, OpaqueOnlyWhenEveryPixelCoversFully) {
  // Sizes around the two-pixel steps and the block the check works in, one alpha byte changed.
  struct Case {
    int width, height, clear_x, clear_y;
    std::uint8_t alpha;
    bool opaque;
  } cases[] = {
      {0, 0, -1, -1, 0, true},         // nothing to see through
      {1, 1, -1, -1, 0, true},         {1, 1, 0, 0, 0xFE, false},
      {3, 1, 2, 0, 0x00, false},       // the odd last pixel
      {3, 1, 1, 0, 0x7F, false},       // the second of a pair
      {1024, 1, 1023, 0, 0xFE, false}, // the last pixel of the first block
      {1025, 3, 0, 2, 0x00, false},    // a later block
      {1025, 3, -1, -1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at " << c.clear_x << "," << c.clear_y);
    Image img(c.width, c.height);
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 0xFF;
    // Alpha is the fourth byte of a pixel. For 1025x3 at 0,2 the index is (2 * 1025 + 0) * 4 + 3 =
    // 8203.
    if (c.clear_x >= 0) img.rgba[(static_cast<std::size_t>(c.clear_y) * c.width + c.clear_x) * 4 + 3] = c.alpha;
    EXPECT_EQ(img.opaque(), c.opaque);
  }
}

TEST(Rect, EdgesAndOverlap) {
  const Rect2 r{10, 10, 20, 20};
  EXPECT_TRUE(r.contains({10, 10}));
  EXPECT_FALSE(r.contains({30, 15}));  // the right edge lies outside
  EXPECT_TRUE(r.intersects({29, 29, 5, 5}));
  EXPECT_FALSE(r.intersects({30, 10, 5, 5}));
  // A rectangle without width overlaps nothing, even when it lies inside.
  EXPECT_FALSE(r.intersects({15, 15, 0, 5}));
  EXPECT_EQ(r.merged({0, 0, 5, 5}), Rect2(0, 0, 30, 30));
}

TEST(RecordingCanvas, LogsTypedOperationsWithStateAndFakeFontMetrics) {
  RecordingCanvas canvas({320, 200});
  canvas.set_origin({5, 6});
  canvas.set_modulate(Color(1, 1, 1, 0.5f));
  canvas.draw_rect({1, 2, 3, 4}, Color::black());
  TextStyle style;
  style.size = 10;
  style.width = 100;
  style.align = HAlign::center;
  style.outline_size = 2;
  canvas.draw_text({0, 20}, "BAG·", style);  // four code points
  // The dot takes two bytes but counts as one character. Each is half the font size wide, so 4 * 5
  // = 20.
  EXPECT_EQ(canvas.measure_text("BAG·", "", 10), Vec2(20, 10));
  ASSERT_EQ(canvas.records.size(), 2u);
  EXPECT_EQ(canvas.records[0].op, DrawOp::rect);
  // The origin is already added: (5, 6) + (1, 2) = (6, 8).
  EXPECT_EQ(canvas.records[0].screen_rect(), Rect2(6, 8, 3, 4));
  EXPECT_EQ(canvas.records[0].modulate.a, 0.5f);
  const auto* text = canvas.texts("BAG·").at(0);
  // x is (100 - 20) / 2 = 40. The given y is the baseline, so the top is 20 minus the ascent of 8,
  // which is 12.
  EXPECT_EQ(text->rect, Rect2(40, 12, 20, 10));  // centred in the 100-wide box
  EXPECT_EQ(text->style.outline_size, 2);
  EXPECT_DOUBLE_EQ(canvas.font_metrics("", 10).ascent, 8.0);

  auto target = canvas.create_render_target(64, 32);
  canvas.begin_target(*target);
  // A target starts with its own zero origin, and end_target brings back the one set before.
  EXPECT_EQ(canvas.origin(), Vec2{});
  canvas.draw_circle({1, 1}, 3, Color::white());
  canvas.end_target();
  EXPECT_EQ(canvas.origin(), Vec2(5, 6));
  EXPECT_EQ(canvas.of(DrawOp::circle).at(0)->target_depth, 1);
}

TEST(Utf8, CodePointsAndBrokenBytes) {
  EXPECT_EQ(utf8_code_points("a·▲●").size(), 4u);
  // The literal is split because a hex escape would otherwise take the letter a as another digit.
  EXPECT_EQ(utf8_code_points("\xff" "a").size(), 2u);
  EXPECT_EQ(utf8_code_points("\xe2\x96").size(), 2u);  // a cut-off sequence
  EXPECT_EQ(utf8_code_points("—")[0], U'\u2014');
}

TEST(CapitalizeWords, PlatformWordCapitalisation) {
  EXPECT_EQ(capitalize_words("garden"), "Garden");
  EXPECT_EQ(capitalize_words("Shelter renovation"), "Shelter Renovation");
  EXPECT_EQ(capitalize_words("no_vendor"), "No Vendor");
  // A capital inside a word starts a new word.
  EXPECT_EQ(capitalize_words("machineReady"), "Machine Ready");
  EXPECT_EQ(capitalize_words(""), "");
}

}  // namespace
}  // namespace loamridge
