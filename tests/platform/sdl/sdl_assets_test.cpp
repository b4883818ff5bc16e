/*
 * Sends pictures to disk and back and checks what returns. Each test builds its pictures in memory
 * and saves them into a temporary folder of its own, then compares the result of load_image_file
 * or an SdlAssetStore with the source, with SDL's own conversion or with a second store. A store
 * is built on a root folder and asked by relative path; it hands out shared objects, so a repeated
 * request is compared by pointer as well as by content. Missing, empty and broken files have to
 * come back as null.
 */
#include "platform/sdl/sdl_assets.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace loamridge {
namespace {

TEST(SdlAssets, PngPixelsStayReadableAndEverythingIsCachedByName) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "assets/art");
  // A new Image starts out see-through: pixel (1, 1) is never set and is expected to read back
  // with alpha 0.
  Image picture(3, 2, "facade");
  picture.set_pixel(0, 0, Color::from_hex("#4E79A2"));
  // Half opacity is 127.5 of 255 and is stored rounded up, hence the 128 expected below.
  picture.set_pixel(2, 1, Color(1, 1, 1, 0.5f));
  ASSERT_TRUE(save_png(picture, dir.path() / "assets/art/prop.farmhouse.png"));
  // This file and the next exist on disk but hold no picture, which is a different path from the
  // missing one; the result has to be null for both.
  dir.write("assets/art/prop.broken.png", "not a picture");
  dir.write("assets/art/prop.empty.png", "");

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
  EXPECT_EQ(store.image("assets/art/prop.empty.png"), nullptr);
  auto tex = store.texture("assets/art/prop.farmhouse.png");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(store.texture("assets/art/prop.farmhouse.png"), tex);
  EXPECT_EQ(tex->size(), Vec2(3, 2));
  EXPECT_EQ(store.texture("assets/art/prop.missing.png"), nullptr);
}

// Every stored layout reads as SDL's own conversion of it reads: padded rows (three pixels of
// three bytes), a palette, a picture with alpha and one without.
TEST(SdlAssets, EveryLayoutReadsAsSdlConvertsIt) {
  testing::TempDir dir;
  struct Case {
    const char* file;
    Uint32 format;
  };
  const Case cases[] = {{"rgb.bmp", SDL_PIXELFORMAT_RGB24},
                        {"indexed.bmp", SDL_PIXELFORMAT_INDEX8},
                        {"rgba.png", SDL_PIXELFORMAT_RGBA32},
                        {"photo.jpg", SDL_PIXELFORMAT_RGB24}};
  for (const Case& c : cases) {
    // Three RGB24 pixels take 9 bytes, but SDL pads the row to 12. A reader that took rows as
    // packed would drift from the second row on.
    SDL_Surface* made = SDL_CreateRGBSurfaceWithFormat(0, 3, 5, 32, c.format);
    ASSERT_NE(made, nullptr) << c.file;
    // Only the indexed layout has a palette. Four colours are set, so the fill below keeps its
    // indices under 4.
    if (made->format->palette) {
      SDL_Color colors[4] = {{10, 20, 30, 255}, {200, 100, 50, 255}, {0, 255, 0, 255}, {255, 255, 255, 255}};
      SDL_SetPaletteColors(made->format->palette, colors, 0, 4);
    }
    // Walks bytes, not pixels, and steps rows by the pitch. The cast wraps the sum: in row 0, byte
    // 3 gives 111 + 128 = 239 and byte 7 gives 387 - 256 = 131. In RGBA, bytes 3, 7 and 11 are the
    // alpha values, so alpha varies too.
    for (int y = 0; y < made->h; ++y)
      for (int x = 0; x < made->w * made->format->BytesPerPixel; ++x)
        static_cast<Uint8*>(made->pixels)[y * made->pitch + x] =
            static_cast<Uint8>(made->format->palette ? (x + y) % 4 : 37 * x + 91 * y + (x % 4 == 3 ? 128 : 0));
    const std::string path = (dir.path() / c.file).string();
    const std::string_view name(c.file);
    const int saved = name.ends_with(".bmp")   ? SDL_SaveBMP(made, path.c_str())
                      : name.ends_with(".png") ? IMG_SavePNG(made, path.c_str())
                                               : IMG_SaveJPG(made, path.c_str(), 90);
    SDL_FreeSurface(made);
    ASSERT_EQ(saved, 0) << c.file << ": " << SDL_GetError();

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << c.file;
    // The reference is the saved file as SDL reads it, not the surface it was made from, because
    // JPEG loses detail on saving.
    SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(expected, nullptr) << c.file;
    const auto image = load_image_file(path);
    ASSERT_NE(image, nullptr) << c.file;
    ASSERT_EQ(image->width, expected->w) << c.file;
    ASSERT_EQ(image->height, expected->h) << c.file;
    // Compared row by row because the image is packed at four bytes a pixel while SDL's rows
    // follow their pitch: row 2 of a three-pixel picture starts at byte 24 in the image.
    for (int y = 0; y < expected->h; ++y)
      EXPECT_EQ(std::memcmp(image->rgba.data() + y * expected->w * 4,
                            static_cast<const Uint8*>(expected->pixels) + y * expected->pitch, expected->w * 4),
                0)
          << c.file << " row " << y;
    SDL_FreeSurface(expected);
  }
}

// An opaque picture is stored without its alpha channel and one see-through pixel keeps it;
// either way every pixel reads back as it was.
TEST(SdlAssets, SavedPicturesReadBackWholeWithAlphaOnlyWhereNeeded) {
  testing::TempDir dir;
  struct Case {
    const char* name;
    int clear_x;  // the pixel made see-through, or -1
    int colour_type;  // the PNG header's: 2 is RGB, 6 is RGBA
  };
  for (const Case c : {Case{"opaque", -1, 2}, Case{"one see-through pixel", 4, 6}}) {
    Image picture(7, 3, c.name);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 7; ++x) picture.set_pixel(x, y, Color::from_hex(x % 2 ? "#D8A24C" : "#2E4A31"));
    // The see-through pixel carries a colour, 51, 102, 153, which has to survive as well: the
    // comparison at the end takes in the bytes of hidden pixels.
    if (c.clear_x >= 0) picture.set_pixel(c.clear_x, 1, Color(0.2f, 0.4f, 0.6f, 0.0f));
    const auto file = dir.path() / (std::string(c.name) + ".png");
    ASSERT_TRUE(save_png(picture, file)) << c.name;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 25u) << c.name;
    // In a PNG the colour type is byte 25: 8 bytes of signature, 8 of chunk length and type, 4
    // each of width and height, and 1 of bit depth come before it.
    EXPECT_EQ(static_cast<unsigned char>(bytes[25]), c.colour_type) << c.name;
    const auto back = load_image_file(file);
    ASSERT_NE(back, nullptr) << c.name;
    EXPECT_EQ(back->rgba, picture.rgba) << c.name;
  }
}

// A picture decoded ahead on another thread is the one image() would have decoded, once; a
// hint for a missing or broken file changes nothing.
TEST(SdlAssets, PrefetchedPicturesAreTheOnesDecodedOnDemand) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "assets/title");
  Image picture(64, 36, "hero");
  // The factors keep the channels within a byte: at most 252, 245 and 189.
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 64; ++x) picture.set_pixel(x, y, Color::from_rgba8(x * 4, y * 7, (x ^ y) * 3));
  ASSERT_TRUE(save_png(picture, dir.path() / "assets/title/hero.png"));
  dir.write("assets/title/broken.png", "not a picture");

  // More pictures than decoding threads, so some thread decodes several in turn.
  std::vector<std::string> named = {"assets/title/hero.png", "assets/title/hero.png", "assets/title/broken.png",
                                    "assets/title/missing.png"};
  // The widths run from 8 to 13 and the marked pixel moves along, so a picture filed under
  // another's name would show.
  for (int i = 0; i < 6; ++i) {
    Image other(8 + i, 4, "other");
    other.set_pixel(i, 1, Color::from_rgba8(10 * i, 200, 30));
    named.push_back("assets/title/other" + std::to_string(i) + ".png");
    ASSERT_TRUE(save_png(other, dir.path() / named.back()));
  }
  SdlAssetStore ahead(dir.path());
  // The list holds one name twice, one broken file and one missing file, so the hint has to cope
  // with repeats and failures too.
  ahead.prefetch_images(named);
  SdlAssetStore on_demand(dir.path());
  for (const std::string& path : named) {
    SCOPED_TRACE(path);
    const auto mine = ahead.image(path);
    const auto theirs = on_demand.image(path);
    // Either both stores have the picture or neither has; the null ones have nothing further to
    // compare.
    ASSERT_EQ(mine == nullptr, theirs == nullptr);
    if (!mine) continue;
    EXPECT_EQ(mine->width, theirs->width);
    EXPECT_EQ(mine->rgba, theirs->rgba);
    EXPECT_EQ(mine->name, theirs->name);
  }
  const auto hero = ahead.image("assets/title/hero.png");
  ASSERT_NE(hero, nullptr);
  ahead.prefetch_images({"assets/title/hero.png"});  // already decoded: nothing to start
  // The same pointer as before: a second hint must not replace a picture already handed out.
  EXPECT_EQ(ahead.image("assets/title/hero.png"), hero);
  EXPECT_EQ(ahead.image("assets/title/broken.png"), nullptr);
  EXPECT_EQ(ahead.image("assets/title/missing.png"), nullptr);
}

}  // namespace
}  // namespace loamridge
