// The HUD's plates as pixels through the software renderer.
#include <SDL.h>

#include <gtest/gtest.h>

#include "platform/node.hpp"
#include "platform/sdl/sdl_canvas.hpp"
#include "ui/hud.hpp"
#include "ui/palette.hpp"

namespace loamridge {
namespace {

// Draws a real Hud into a surface in memory, so a test can read back the colours left after
// blending. Surface and viewport share the size 960 × 540, which makes HUD coordinates usable as
// pixel positions.
class HudPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before SDL_Init, which picks the driver. The 0 keeps a driver that the
    // environment already names.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    canvas = std::make_unique<SdlCanvas>(renderer, LOAMRIDGE_SOURCE_DIR "/assets/title/baloo2.woff2");
    tree.set_viewport_size_override({960, 540});
    hud = tree.root().make_child<Hud>();
  }
  void TearDown() override {
    // The canvas goes first because it draws with the renderer, and the renderer goes before the
    // surface it writes to.
    canvas.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
  }
  Image frame() {
    // White behind the HUD turns transparency into brightness: the more a plate lets through, the
    // higher its red value.
    canvas->begin_frame(Color::white());
    tree.draw(*canvas);
    return canvas->read_pixels(nullptr);
  }
  static bool near(const Color& a, const Color& b, float tol = 0.05f) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlCanvas> canvas;
  NodeTree tree;
  Hud* hud = nullptr;
};

TEST_F(HudPixels, EnergyPlateFadesLanePlateAndDialogueBorder) {
  // Half energy fills the left half of the bar, where the first sample point lies.
  hud->set_game_data(HudData::from_json({{"energy", 70}, {"energy_max", 140}}));
  const Rect2 plate = hud->energy_rect();
  const Vec2 bar{plate.x + 10, plate.y + 10};  // inside the bar, left of the label
  const Vec2 beside{plate.right() - 2, plate.bottom() - 2};  // plate without bar or label
  Image shown = frame();
  EXPECT_TRUE(near(shown.pixel(int(bar.x), int(bar.y)), Palette::ENERGY_GREEN));
  const Color solid = shown.pixel(int(beside.x), int(beside.y));
  EXPECT_LT(solid.r, 0.3f);  // the dark plate over white
  // The feet stand 2 px under the plate, within the fade margin.
  hud->set_player_feet_rect({plate.x + 20, plate.bottom() + 2, 8, 8});
  ASSERT_EQ(hud->top_right_factor(), 0.35);
  Image faded = frame();
  const Color light = faded.pixel(int(beside.x), int(beside.y));
  EXPECT_GT(light.r, 0.55f);  // much of the white shows through
  EXPECT_FALSE(near(faded.pixel(int(bar.x), int(bar.y)), Palette::ENERGY_GREEN));

  hud->set_status("The soil drinks it in.");
  const Rect2 lane = hud->status_lane();
  Image with_lane = frame();
  const Color corner = with_lane.pixel(int(lane.x + 3), int(lane.y + 3));
  EXPECT_LT(corner.r, 0.4f);
  EXPECT_GT(corner.r, 0.1f);  // 86 % dark: a little white shows

  hud->set_dialogue("Hello there.", "NANA");
  const Rect2 box = hud->_dialogue_rect();
  Image with_box = frame();
  // Sampled on the left edge and then 8 px further in, so the gold has to be a border and not the
  // fill.
  EXPECT_TRUE(near(with_box.pixel(int(box.x), int(box.y + 40)), Palette::GOLD, 0.08f));
  EXPECT_FALSE(near(with_box.pixel(int(box.x + 8), int(box.y + 60)), Palette::GOLD, 0.08f));
  // The lane is hidden under the open box.
  EXPECT_GT(with_box.pixel(int(lane.x + 3), int(lane.bottom() - 3)).r, 0.9f);  // below the box
}

}  // namespace
}  // namespace loamridge
