#include "platform/sdl/sdl_assets.hpp"

#include <SDL.h>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace loamridge {
namespace {

TEST(SdlAssets, PngPixelsStayReadableAndEverythingIsCachedByName) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "assets/art");
  Image picture(3, 2, "facade");
  picture.set_pixel(0, 0, Color::from_hex("#4E79A2"));
  picture.set_pixel(2, 1, Color(1, 1, 1, 0.5f));
  ASSERT_TRUE(save_png(picture, dir.path() / "assets/art/prop.farmhouse.png"));
  dir.write("assets/art/prop.broken.png", "not a picture");

  SdlAssetStore store(dir.path());
  EXPECT_TRUE(store.exists("assets/art/prop.farmhouse.png"));
  EXPECT_FALSE(store.exists("assets/art/prop.missing.png"));
  auto img = store.image("assets/art/prop.farmhouse.png");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, 3);
  EXPECT_EQ(img->pixel(0, 0), Color::from_hex("#4E79A2"));
  EXPECT_EQ(img->pixel(2, 1).a8(), 128);
  EXPECT_EQ(img->pixel(1, 1).a8(), 0);
  EXPECT_EQ(store.image("assets/art/prop.farmhouse.png"), img);  // one decode per name
  EXPECT_EQ(store.image("assets/art/prop.missing.png"), nullptr);
  EXPECT_EQ(store.image("assets/art/prop.broken.png"), nullptr);
  auto tex = store.texture("assets/art/prop.farmhouse.png");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(store.texture("assets/art/prop.farmhouse.png"), tex);
  EXPECT_EQ(tex->size(), Vec2(3, 2));
  EXPECT_EQ(store.texture("assets/art/prop.missing.png"), nullptr);
}

}  // namespace
}  // namespace loamridge
