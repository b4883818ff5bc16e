// A frame of the engine's drawing with the software renderer: 5,000 textured quads from
// one atlas and 200 text draws, into a 960 × 540 picture.
#include <SDL.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/node.hpp"
#include "platform/recording_canvas.hpp"
#include "platform/sdl/sdl_canvas.hpp"
#include "platform/signal.hpp"

namespace loamridge {
namespace {

// Owns a surface, the software renderer that draws into it, and the canvas on top. The unique_ptr
// member rules out copying, so the raw SDL handles have a single owner.
struct SoftwareCanvas {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlCanvas> canvas;
  std::shared_ptr<Texture> atlas;
  std::vector<std::string> labels;

  SoftwareCanvas() {
    // Must come before SDL_Init, which picks the video driver. The dummy driver needs no display,
    // and the 0 leaves a driver already set in the environment as it is.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_RGB888);  // a window's layout
    renderer = SDL_CreateSoftwareRenderer(surface);
    canvas = std::make_unique<SdlCanvas>(renderer, LOAMRIDGE_SOURCE_DIR "/assets/title/baloo2.woff2");
    // An atlas of 8 × 8 cells of 32 pixels, each cell its own colour with a clear corner.
    auto img = std::make_shared<Image>(256, 256, "atlas");
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const bool corner = (x % 32) < 4 && (y % 32) < 4;
        // The colour follows the pixel's place: at (40, 8) it is red 40, green 8 and blue 40 xor 8
        // = 32.
        img->set_pixel(x, y, corner ? Color::transparent() : Color::from_rgba8(x, y, (x ^ y) & 255));
      }
    atlas = std::make_shared<Texture>(img);
    // Each label has its own number, so no two of the 200 texts are alike.
    for (int i = 0; i < 200; ++i) labels.push_back("crop " + std::to_string(i) + " · 12g");
  }
  ~SoftwareCanvas() {
    // Goes in the reverse of the order of creation: the canvas was built on the renderer, and the
    // renderer draws into the surface, so each must go before what it uses.
    canvas.reset();
    atlas.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
  }

  // quad_size may be at most 32, or the source square would run into the neighbouring atlas cells.
  void frame(int quad_size, bool texts = true) {
    canvas->begin_frame();
    for (int i = 0; i < 5000; ++i) {
      // Walks the 64 cells in turn: cell 10 is column 2, row 1, so its source starts at (64, 32).
      const int cell = i % 64;
      // A quad_size square of the cell, drawn at its own size (pixel art is never scaled).
      const Rect2 src((cell % 8) * 32, (cell / 8) * 32, quad_size, quad_size);
      // The remainders scatter the quads yet keep them wholly inside the picture: with size 16,
      // quad 100 lands at (868, 60).
      const double x = (i * 37) % (960 - quad_size);
      const double y = (i * 53) % (540 - quad_size);
      canvas->draw_texture(*atlas, {x, y, static_cast<double>(quad_size), static_cast<double>(quad_size)}, src);
    }
    TextStyle style;
    style.size = 13;
    style.color = Color::from_hex("#f6ecd4");
    // Eight labels to a row, 120 pixels apart, in 25 rows; the last one starts at (840, 500).
    for (int i = 0; i < (texts ? 200 : 0); ++i)
      canvas->draw_text({static_cast<double>((i % 8) * 120), 20.0 + (i / 8) * 20}, labels[i], style);
    // SDL queues draw commands, so without the flush part of the drawing could fall outside the
    // measured frame.
    SDL_RenderFlush(renderer);
  }
};

void BM_SoftwareFrame_5000Quads_200Texts(benchmark::State& state) {
  SoftwareCanvas sc;
  const int quad = static_cast<int>(state.range(0));
  sc.frame(quad);  // the first frame fills the text cache
  // Read after the warming frame, so the counter reports only the renders of the timed frames.
  const auto renders = sc.canvas->text_renders();
  for (auto _ : state) sc.frame(quad);
  state.counters["text_renders_after_first_frame"] = static_cast<double>(sc.canvas->text_renders() - renders);
}
BENCHMARK(BM_SoftwareFrame_5000Quads_200Texts)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_SoftwareFrame_5000Quads(benchmark::State& state) {
  SoftwareCanvas sc;
  const int quad = static_cast<int>(state.range(0));
  for (auto _ : state) sc.frame(quad, false);
}
BENCHMARK(BM_SoftwareFrame_5000Quads)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_NodeTreeFrame_1000Nodes(benchmark::State& state) {
  struct Dot : Node {
    void process(double dt) override { set_position(position() + Vec2{dt, 0}); }
    void draw(Canvas& c) override { c.draw_rect({0, 0, 2, 2}, Color::white()); }
  };
  NodeTree tree;
  // Neighbouring children get different z indexes, 0 to 6 in turn, so the tree's order is not
  // already the drawing order.
  for (int i = 0; i < 1000; ++i) tree.root().make_child<Dot>()->set_z_index(i % 7);
  RecordingCanvas canvas;
  for (auto _ : state) {
    tree.process_frame(1.0 / 60);
    // Drops the last frame's recorded calls, which would otherwise pile up with each iteration.
    canvas.clear();
    tree.draw(canvas);
  }
}
BENCHMARK(BM_NodeTreeFrame_1000Nodes)->Unit(benchmark::kMicrosecond);

void BM_SignalEmit_8Handlers(benchmark::State& state) {
  Signal<int> s;
  int sum = 0;
  for (int i = 0; i < 8; ++i) s.connect([&sum](int v) { sum += v; });
  for (auto _ : state) s.emit(1);
  // Using the sum keeps the handlers' additions from being optimised away.
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SignalEmit_8Handlers);

}  // namespace
}  // namespace loamridge
