// The world drawn for real with the software renderer: cached chunks and direct painting give
// the same pixels, and the map viewer's screenshots of all 30 maps read as places.
#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/assets.hpp"
#include "platform/sdl/sdl_assets.hpp"
#include "platform/sdl/sdl_canvas.hpp"
#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "world/world.hpp"

namespace loamridge {
namespace {

constexpr const char* FONT = LOAMRIDGE_SOURCE_DIR "/assets/title/baloo2.woff2";

// The software renderer draws into a plain 960 by 540 surface in memory, so the tests need no
// window and can read the exact pixels back. LitScene builds on the same canvas.
class WorldPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument is 0, so a driver already set in the environment wins over the dummy one.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    _surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_RGBA32);
    // A null surface makes SDL return a null renderer, so the check below covers both calls.
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    ASSERT_NE(_renderer, nullptr) << SDL_GetError();
    canvas = std::make_unique<SdlCanvas>(_renderer, FONT);
    content = std::make_unique<ContentDb>(LOAMRIDGE_SOURCE_DIR);
    ASSERT_TRUE(content->load_all());
    game = std::make_unique<GameState>(*content, std::make_shared<MemoryStorage>());
    game->new_game();
  }
  // GoogleTest calls this even after an ASSERT in SetUp has failed, hence the null checks. The
  // order matters: the canvas draws through the renderer, the renderer draws into the surface, and
  // SDL_Quit comes last.
  void TearDown() override {
    canvas.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    SDL_Quit();
  }
  // One frame of the world with the map's start in the middle of the screen.
  Image frame(World& world) {
    canvas->begin_frame(Color::black());
    const PixelPos start = world.start_position();
    // Moves the start to (480, 270), half the surface size, and rounds so that the origin stays on
    // whole pixels. A start at (328, 208) gives the origin (152, 62).
    canvas->set_origin({std::round(480 - start.x), std::round(270 - start.y)});
    world.paint(*canvas);
    canvas->set_origin({});
    return canvas->read_pixels(nullptr);
  }
  std::unique_ptr<SdlCanvas> canvas;
  std::unique_ptr<ContentDb> content;
  std::unique_ptr<GameState> game;
  SdlAssetStore host_assets{LOAMRIDGE_SOURCE_DIR};

 private:
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _renderer = nullptr;
};

TEST_F(WorldPixels, CachedChunksAndDirectPaintingAgree) {
  struct Case {
    const char* map;
    bool mine_record;
  };
  const Case cases[] = {{"farm", false},     {"town", false},      {"mine_t3", false},
                        {"mine_t3", true},   {"farmhouse", false}, {"greenhouse", false}};
  for (const auto& c : cases) {
    // The game is shared by all the cases, so the record is written on each turn. Without the
    // reset to null, the iron band would carry over from the second mine_t3 case into farmhouse
    // and greenhouse.
    game->data["run"]["mine"] = c.mine_record ? Json{{"band", "iron"}, {"template", "mine_t3"}} : Json();
    NodeTree tree;
    auto owned = std::make_unique<World>();
    // The tree takes ownership below; this pointer stays valid until the tree goes at the end of
    // the turn.
    World* cached = owned.get();
    cached->set_assets(&host_assets);
    cached->configure(content.get(), game.get());
    tree.root().add_child(std::move(owned));
    ASSERT_TRUE(cached->load_map(c.map));
    frame(*cached);  // paints the chunks
    tree.process_frame(1.0 / 60);
    tree.process_frame(1.0 / 60);
    ASSERT_TRUE(cached->ground_cache_ready()) << c.map;
    // An unchanged count across the next frame shows that the picture came from the chunks.
    // Without this check, a world that quietly painted its cells again would pass the comparison
    // too.
    const auto before = cached->cell_paint_count();
    const Image from_cache = frame(*cached);
    EXPECT_EQ(cached->cell_paint_count(), before) << c.map;

    // This world never joins a tree, so no process_frame reaches it before its single frame is
    // drawn.
    World direct;
    direct.set_assets(&host_assets);
    direct.configure(content.get(), game.get());
    ASSERT_TRUE(direct.load_map(c.map));
    const Image painted = frame(direct);
    // The loop below reads both buffers with one index, so their sizes must match first.
    ASSERT_EQ(from_cache.rgba.size(), painted.rgba.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < painted.rgba.size(); i += 4)
      if (std::memcmp(&painted.rgba[i], &from_cache.rgba[i], 3) != 0) ++differing;
    EXPECT_EQ(differing, 0u) << c.map << (c.mine_record ? " with a mine record" : "");
  }
}

// Tests run in the build folder, beside the game.
TEST(WorldScreenshots, EveryMapReadsAsAPlace) {
  const auto game = std::filesystem::current_path() / "loamridge";
  if (!std::filesystem::exists(game)) GTEST_SKIP() << "the game is not built beside the tests";
  ContentDb content(LOAMRIDGE_SOURCE_DIR);
  ASSERT_TRUE(content.load_all());
  const auto out = std::filesystem::current_path() / "map_shots";
  std::filesystem::create_directories(out);
  const auto user = out / "user";
  // Clears what an earlier run left, so that it can't affect the pictures. All the launches below
  // then share the folder.
  std::filesystem::remove_all(user);
  // One grass tile stands for the whole generated art set.
  const bool has_art = std::filesystem::exists(std::filesystem::path(LOAMRIDGE_SOURCE_DIR) / "assets/art/tile.grass.0.png");
  ASSERT_EQ(content.maps.size(), 30u);
  for (const auto& [id, map] : content.maps.items()) {
    const auto shot = out / (id + ".png");
    const std::string command = "SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null '" + game.string() + "' --data '" +
                                std::string(LOAMRIDGE_SOURCE_DIR) + "' --user-dir '" + user.string() + "' --map " + id +
                                " --screenshot '" + shot.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << id;
    auto img = load_image_file(shot);
    ASSERT_NE(img, nullptr) << id;
    // Counts pixels by colour packed as 0xRRGGBB, leaving alpha out: (1, 2, 3) becomes 0x010203.
    std::map<std::uint32_t, std::size_t> colors;
    for (std::size_t i = 0; i < img->rgba.size(); i += 4)
      ++colors[(std::uint32_t{img->rgba[i]} << 16) | (std::uint32_t{img->rgba[i + 1]} << 8) | img->rgba[i + 2]];
    std::size_t top = 0;
    for (const auto& [c, n] : colors) top = std::max(top, n);
    // The part of the picture taken by its commonest colour. Of 100 pixels, 85 alike still pass
    // the limit below and 86 fail.
    const double share = static_cast<double>(top) / (img->width * img->height);
    // Flat fallback colours are all a game without art can show; the look is judged with art.
    if (!has_art) continue;
    EXPECT_GE(colors.size(), 12u) << id;
    EXPECT_LE(share, 0.85) << id;
  }
  // Skips only after the loop, so even without art each map has been launched, has exited with 0
  // and has given a readable picture.
  if (!has_art) GTEST_SKIP() << "pictures written to " << out << "; the art is not generated, so only flat colours show";
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// A small lit scene drawn by the tree itself, under a night tint.
class LitScene : public WorldPixels {
 protected:
  // Call this before load_map, which needs the map in db. The tint's name is how a test finds it
  // again to remove it.
  void build(const Json& map, const std::string& id) {
    db.maps[id] = map;
    scene_game = std::make_unique<GameState>(db, std::make_shared<MemoryStorage>());
    scene_game->new_game();
    owned_world = tree.root().make_child<World>();
    owned_world->set_assets(&art);
    owned_world->configure(&db, scene_game.get());
    tree.root().make_child<CanvasTint>("Night", Color(0.25f, 0.28f, 0.45f, 1.0f));
  }
  // Draws the whole tree, so the tint applies, and sets no origin: map cell (x, y) starts at pixel
  // (32x, 32y). The layers are updated after the clock changes and before drawing, so that they
  // follow the new time.
  Image draw_at(int time_min) {
    scene_game->data["run"]["time_min"] = time_min;
    owned_world->update_layers();
    canvas->begin_frame(Color::black());
    tree.draw(*canvas);
    return canvas->read_pixels(nullptr);
  }
  // The sum of three channels from 0 to 1, so the margins in the tests are on a scale of 0 to 3.
  static double brightness(const Image& img, int x, int y) {
    const Color c = img.pixel(x, y);
    return c.r + c.g + c.b;
  }
  void add_art(const std::string& file, int w, int h, Color fill) {
    auto img = std::make_shared<Image>(w, h, file);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img->set_pixel(x, y, fill);
    art.add_image("assets/art/" + file, img);
  }
  ContentDb db;
  std::unique_ptr<GameState> scene_game;
  MemoryAssetStore art;
  // Declared after db, scene_game and art, so it is destroyed before them, and the world it owns
  // goes before the things it was given pointers to.
  NodeTree tree;
  World* owned_world = nullptr;
};

// The tile grid has one more column and row than the ground: 30 by 17 gives 510 ground entries and
// 558 tile cells. At 32 pixels a cell, that size covers the whole surface.
Json flat_map(int w, int h, Json decor) {
  Json ground = Json::array();
  for (int i = 0; i < w * h; ++i) ground.push_back(0);
  Json cells = Json::array();
  for (int i = 0; i < (w + 1) * (h + 1); ++i) cells.push_back({{"set", "grass"}, {"idx", 1}});
  return {{"w", w}, {"h", h}, {"edge", "grass"}, {"ground", ground}, {"terrains", {"grass"}},
          {"tiles", {{"tw", w + 1}, {"th", h + 1}, {"cells", cells}}}, {"decor", decor}};
}

TEST_F(LitScene, ALampBrightensTheGroundAtNight) {
  add_art("prop.lamp.png", 16, 32, Color(0.3f, 0.3f, 0.3f, 1.0f));
  build(flat_map(30, 17, Json::array({{{"prop", "lamp"}, {"x", 10}, {"y", 6}}})), "town");
  ASSERT_TRUE(owned_world->load_map("town"));
  const Image night = draw_at(22 * 60);
  const Image day = draw_at(12 * 60);
  // The lamp's centre is (328, 208); 24 pixels below it lies lit ground.
  EXPECT_GT(brightness(night, 328, 232), brightness(night, 700, 400) + 0.05);
  // The tint is the same in both pictures, so the gain can only come from the hour.
  EXPECT_GT(brightness(night, 328, 232), brightness(day, 328, 232) + 0.05);
}

TEST_F(LitScene, APaneShowsOnTheFacadeAtSevenAndNotBefore) {
  auto img = std::make_shared<Image>(64, 48, "prop.store.png");
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) img->set_pixel(x, y, Color::from_rgba8(90, 70, 60));
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 22; ++x) img->set_pixel(x, y, Color::from_rgba8(0xF7, 0xD2, 0x68));
  art.add_image("assets/art/prop.store.png", img);
  build(flat_map(30, 17, Json::array({{{"prop", "store"}, {"x", 4}, {"y", 4}}})), "town");
  ASSERT_TRUE(owned_world->load_map("town"));
  const Image before = draw_at(18 * 60 + 50);
  const Image after = draw_at(19 * 60);
  // Pixel (15, 14) of the art, inside the pane painted above at columns 10 to 21 and rows 10 to
  // 19.
  const int x = 4 * 32 + 15, y = 4 * 32 + 14;
  EXPECT_GT(brightness(after, x, y), brightness(before, x, y) + 0.1);
  EXPECT_EQ(brightness(after, 700, 400), brightness(before, 700, 400));  // beyond the window light
}

// The three variants get the same grey, so the result doesn't depend on which one is drawn.
TEST_F(LitScene, ATintedMineRockIsBrighterThanItsTexture) {
  add_art("prop.caverock.iron.1.png", 32, 32, Color::from_rgba8(100, 100, 100));
  add_art("prop.caverock.iron.2.png", 32, 32, Color::from_rgba8(100, 100, 100));
  add_art("prop.caverock.iron.3.png", 32, 32, Color::from_rgba8(100, 100, 100));
  build(flat_map(22, 16, Json::array()), "mine_t1");
  // Written after build, which creates the game state, and before load_map, so that the map loads
  // with the rock in place.
  scene_game->data["run"]["mine"] = {{"band", "iron"}, {"template", "mine_t1"},
                                     {"rocks", Json::array({{{"idx", 1}, {"x", 5}, {"y", 5}, {"ore_node", nullptr}}})}};
  // The night tint would darken the rock and hide the effect measured here.
  tree.root().remove_child(tree.root().find_child("Night"));
  ASSERT_TRUE(owned_world->load_map("mine_t1"));
  const Image img = draw_at(12 * 60);
  const Color c = img.pixel(5 * 32 + 16, 5 * 32 + 8);
  // The texture is 100 in each channel. Multiplying by a colour of at most 1 could never exceed
  // that, so the tint has to brighten.
  EXPECT_GT(c.r * 255, 115);
  EXPECT_GT(c.b * 255, 105);
}

}  // namespace
}  // namespace loamridge
