// The world's own painting with the software renderer at 960 x 540: a busy farm frame from the
// cached ground, and the cache of the largest map built from nothing.
#include <SDL.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/sdl/sdl_assets.hpp"
#include "platform/sdl/sdl_canvas.hpp"
#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "world/world.hpp"

namespace loamridge {
namespace {

struct WorldRig {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlCanvas> canvas;
  ContentDb content{LOAMRIDGE_SOURCE_DIR};
  std::unique_ptr<GameState> game;
  SdlAssetStore assets{LOAMRIDGE_SOURCE_DIR};
  NodeTree tree;
  World* world = nullptr;

  WorldRig() {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_RGB888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    canvas = std::make_unique<SdlCanvas>(renderer, LOAMRIDGE_SOURCE_DIR "/assets/title/baloo2.woff2");
    content.load_all();
    game = std::make_unique<GameState>(content, std::make_shared<MemoryStorage>());
    game->new_game();
    world = tree.root().make_child<World>();
    world->set_assets(&assets);
    world->configure(&content, game.get());
  }
  ~WorldRig() {
    tree.root().remove_child(world);
    canvas.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
  }
  void frame(Vec2 origin) {
    canvas->begin_frame();
    canvas->set_origin(origin);
    world->paint(*canvas);
    canvas->set_origin({});
  }
};

void BM_WorldFarmFrame(benchmark::State& state) {
  WorldRig rig;
  Json& farm = rig.game->data["farm"];
  const MapData map(rig.content.map_by_id("farm"));
  for (int cell : map.tillable) {
    const std::string key = std::to_string(cell % map.w) + "," + std::to_string(cell / map.w);
    farm["tilled"][key] = "wet";
    farm["crops"][key] = {{"id", "pawsnip"}, {"stage", 1}, {"watered", true}};
  }
  rig.world->load_farm();
  const PixelPos start = rig.world->start_position();
  const Vec2 origin{std::round(480 - start.x), std::round(270 - start.y)};
  rig.world->set_target_highlight(tile_of_pixel(start), true, true);
  rig.frame(origin);
  rig.tree.process_frame(1.0 / 60);
  rig.tree.process_frame(1.0 / 60);
  const auto before = rig.world->cell_paint_count();
  for (auto _ : state) {
    rig.tree.process_frame(1.0 / 60);
    rig.frame(origin);
  }
  state.counters["cell_paints"] = static_cast<double>(rig.world->cell_paint_count() - before);
}
BENCHMARK(BM_WorldFarmFrame)->Unit(benchmark::kMillisecond);

void BM_WorldLargestMapCache(benchmark::State& state) {
  WorldRig rig;
  // The map with the most drawing cells.
  std::string largest;
  std::size_t most = 0;
  for (const auto& [id, m] : rig.content.maps.items()) {
    const std::size_t cells = json::get_arr(json::get_obj(m, "tiles"), "cells").size();
    if (cells > most) {
      most = cells;
      largest = id;
    }
  }
  // A one-pixel view, so the frame that builds the chunks paints almost nothing directly.
  rig.world->set_view_rect(Rect2{0, 0, 1, 1});
  for (auto _ : state) {
    rig.world->load_map(largest);
    rig.frame({});
  }
  state.SetLabel(largest);
}
BENCHMARK(BM_WorldLargestMapCache)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace loamridge
