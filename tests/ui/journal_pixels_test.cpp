// The journal as pixels through the software renderer.
#include <SDL.h>

#include <gtest/gtest.h>

#include "platform/node.hpp"
#include "platform/recording_canvas.hpp"
#include "platform/sdl/sdl_canvas.hpp"
#include "platform/storage.hpp"
#include "record/game_state.hpp"
#include "support/content_check.hpp"
#include "ui/journal/journal.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"

namespace loamridge {
namespace {

// Each test gets its own SDL session, surface and journal, so nothing drawn in one test can show
// in the next. The surface and renderer are raw pointers freed in TearDown; the journal is a child
// of the tree, so no test deletes it.
class JournalPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument, 0, keeps a video driver already set in the environment. Otherwise the
    // dummy driver lets SDL start on a machine without a display.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    canvas = std::make_unique<SdlCanvas>(renderer, LOAMRIDGE_SOURCE_DIR "/assets/title/baloo2.woff2");
    tree.set_viewport_size_override({960, 540});
    game = std::make_unique<GameState>(testing::shipped_content(), std::make_shared<MemoryStorage>());
    game->new_game("Pippo", 5);
    // Day 9 falls in the second column, (9 - 1) % 7 = 1, so today's cell has yesterday's directly
    // at its left for the check on the neighbouring cell.
    game->data["day"] = 9;
    journal = tree.root().make_child<Journal>();
    journal->configure(game.get(), &testing::shipped_content());
    journal->set_measure_canvas(canvas.get());
  }
  void TearDown() override {
    // The canvas was built over the renderer and the renderer over the surface, so they go in the
    // reverse order, before SDL itself shuts down.
    canvas.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
  }
  Image frame() {
    canvas->begin_frame(Color::white());
    tree.draw(*canvas);
    return canvas->read_pixels(nullptr);
  }
  // Blends a translucent colour over an opaque one. A channel of 0.2 at alpha 0.9 over white's 1.0
  // gives 0.2 × 0.9 + 1.0 × 0.1 = 0.28.
  static Color over(const Color& top, float alpha, const Color& below) {
    return {top.r * alpha + below.r * (1 - alpha), top.g * alpha + below.g * (1 - alpha),
            top.b * alpha + below.b * (1 - alpha), 1.0f};
  }
  // The default tolerance of 0.03 is about 7 steps of an 8-bit channel, which leaves room for
  // rounding in the blend. Alpha is not compared.
  static bool near(const Color& a, const Color& b, float tol = 0.03f) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlCanvas> canvas;
  NodeTree tree;
  std::unique_ptr<GameState> game;
  Journal* journal = nullptr;
};

TEST_F(JournalPixels, BackdropPanelCurrentTabSelectionAndToday) {
  journal->open(Journal::TAB_CALENDAR);
  Image shown = frame();
  const Color backdrop = over(Palette::INK, 0.9f, Color::white());
  EXPECT_TRUE(near(shown.pixel(4, 4), backdrop));  // outside the panel
  const Rect2 panel = journal->panel_rect();
  EXPECT_TRUE(near(shown.pixel(int(panel.right() - 10), int(panel.bottom() - 10)), Palette::PAPER));
  EXPECT_TRUE(near(shown.pixel(int(panel.x + 1), int(panel.y + 40)), Palette::PAPER_DARK));  // its outline
  const Rect2 current = Paint::pixel_rect(journal->tab_rect(Journal::TAB_CALENDAR));
  EXPECT_TRUE(near(shown.pixel(int(current.x + 2), int(current.y + 2)), Palette::ACCENT));
  const Rect2 other = Paint::pixel_rect(journal->tab_rect(Journal::TAB_PACK));
  EXPECT_TRUE(near(shown.pixel(int(other.x + 2), int(other.y + 2)), Palette::PAPER_DARK));
  // The selected first line sits in gold over the paper, at its left end where no text is.
  const Rect2 row = journal->line_row_rect(0);
  EXPECT_TRUE(near(shown.pixel(int(row.x + 2), int(row.y + 2)), over(Palette::GOLD, 0.28f, Palette::PAPER)));
  const Rect2 second = journal->line_row_rect(1);
  EXPECT_TRUE(near(shown.pixel(int(second.x + 2), int(second.y + 2)), Palette::PAPER));

  // Today's cell is the one accent square of the month grid.
  RecordingCanvas recording({960, 540});
  tree.draw(recording);
  std::optional<Rect2> today;
  // The current tab is filled with the accent too, but it lies above the first line, so the test
  // on y leaves it out.
  for (const DrawRecord* r : recording.of(DrawOp::rect)) {
    if (r->color == Palette::ACCENT && r->rect.y > row.y) today = r->rect;
  }
  ASSERT_TRUE(today);
  journal->set_measure_canvas(canvas.get());
  Image again = frame();
  EXPECT_TRUE(near(again.pixel(int(today->x + 2), int(today->y + 2)), Palette::ACCENT));
  // The cells stand 3 px apart, so 6 px left of today's edge is already inside day 8's cell.
  EXPECT_FALSE(near(again.pixel(int(today->x - 6), int(today->y + 2)), Palette::ACCENT));  // yesterday's cell
}

TEST_F(JournalPixels, ASelectedDepthCardIsOutlinedInGold) {
  journal->open(Journal::TAB_BUNDLES);
  Image shown = frame();
  const Rect2 card = Paint::pixel_rect(journal->depth_card_rect(0));
  // Opening the tab selects the first card. The point is on the card's left edge, where the
  // outline runs.
  EXPECT_TRUE(near(shown.pixel(int(card.x), int(card.y + 24)), Palette::GOLD, 0.05f));
  const Rect2 next = Paint::pixel_rect(journal->depth_card_rect(1));
  EXPECT_FALSE(near(shown.pixel(int(next.x), int(next.y + 24)), Palette::GOLD, 0.05f));
}

}  // namespace
}  // namespace loamridge
