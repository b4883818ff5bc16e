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
#include "world/overlays.hpp"
#include "world/world.hpp"

namespace loamridge {
namespace {

// Everything one world benchmark needs, built anew for each run so that edits to the record don't
// carry over. The game is built from content, and the world receives pointers to content, game and
// assets, so those must stay alive while the world is in use.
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
    // The world leaves the tree while the renderer and canvas still exist. Left in place, it would
    // stay until the tree member is destroyed, which happens after SDL_Quit.
    tree.root().remove_child(world);
    canvas.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
  }
  // Paints the world node directly and not through the tree, so other nodes add nothing to the
  // time. The origin is put back to zero afterwards so that the shift doesn't reach later drawing.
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
    // Cells are numbered row by row, while the record keys them as "x,y". On a map 40 wide, cell
    // 85 becomes "5,2".
    const std::string key = std::to_string(cell % map.w) + "," + std::to_string(cell / map.w);
    farm["tilled"][key] = "wet";
    farm["crops"][key] = {{"id", "pawsnip"}, {"stage", 1}, {"watered", true}};
  }
  // Loaded after the record is filled, so the world is built with the planted tiles in it.
  rig.world->load_farm();
  const PixelPos start = rig.world->start_position();
  // Puts the start position at the centre of the 960 by 540 view: a start of (700, 400) gives an
  // origin of (-220, -130). Rounding keeps the shift on whole pixels.
  const Vec2 origin{std::round(480 - start.x), std::round(270 - start.y)};
  rig.world->set_target_highlight(tile_of_pixel(start), true, true);
  // One painted frame and two tree steps settle the world before the count is taken, so
  // cell_paints covers the timed loop alone.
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
    // On a tie the map met first is kept, since a later one must have strictly more cells.
    if (cells > most) {
      most = cells;
      largest = id;
    }
  }
  // A one-pixel view, so the frame that builds the chunks paints almost nothing directly.
  rig.world->set_view_rect(Rect2{0, 0, 1, 1});
  for (auto _ : state) {
    // Loading is inside the loop, so each pass times the load together with the frame that follows
    // it.
    rig.world->load_map(largest);
    rig.frame({});
  }
  state.SetLabel(largest);
}
BENCHMARK(BM_WorldLargestMapCache)->Unit(benchmark::kMillisecond);

// The farm at its busiest: every tillable tile planted, both buildings, machines and placed
// objects, at 22:00 under a night tint with every light on, in rain.
void make_busy_farm(WorldRig& rig) {
  // Changes the record and nothing else, so callers load a map afterwards for the world to show
  // it.
  Json& r = rig.game->data;
  const MapData map(rig.content.map_by_id("farm"));
  for (int cell : map.tillable) {
    const std::string key = std::to_string(cell % map.w) + "," + std::to_string(cell / map.w);
    r["farm"]["tilled"][key] = "wet";
    r["farm"]["crops"][key] = {{"id", "pawsnip"}, {"stage", 3}, {"watered", true}};
  }
  r["flags"]["greenhouse"] = true;
  r["flags"]["coop"] = true;
  r["flags"]["minecart"] = true;
  // Fills x 2 to 7 with machines in row 27 and placed objects in row 28 just below. For i = 3 that
  // is a furnace at "5,27" with 3 ticks left and a sprinkler at "5,28".
  for (int i = 0; i < 6; ++i) {
    r["machines"][std::to_string(2 + i) + ",27"] = {{"type", i % 2 ? "furnace" : "jam_pot"}, {"item_id", "x"}, {"ticks_left", i}};
    r["farm"]["placed"][std::to_string(2 + i) + ",28"] = {{"type", i % 2 ? "sprinkler" : "fence"}};
  }
  r["run"]["time_min"] = 22 * 60;
  r["weather"] = "rain";
}

// Draws through the whole tree, unlike the rig's own frame(), so the night tint and the weather
// overlay are part of the time.
void run_busy_frames(benchmark::State& state, const char* map_id) {
  WorldRig rig;
  make_busy_farm(rig);
  rig.tree.root().make_child<CanvasTint>("Night", Color(0.3f, 0.32f, 0.5f, 1.0f));
  auto* atmosphere = rig.tree.root().make_child<CanvasLayer>("Atmosphere", 5);
  atmosphere->make_child<WeatherOverlay>()->configure(rig.game.get(), rig.world);
  rig.world->load_map(map_id);
  const PixelPos start = rig.world->start_position();
  // The tree draws the world at its node position, so the view is centred by moving the node and
  // not the canvas origin.
  rig.world->set_position({std::round(480 - start.x), std::round(270 - start.y)});
  // Three untimed frames let first-time work finish before the paint count is read.
  for (int i = 0; i < 3; ++i) {
    rig.tree.process_frame(1.0 / 60);
    rig.canvas->begin_frame();
    rig.tree.draw(*rig.canvas);
  }
  const auto before = rig.world->cell_paint_count();
  for (auto _ : state) {
    rig.tree.process_frame(1.0 / 60);
    rig.canvas->begin_frame();
    rig.tree.draw(*rig.canvas);
  }
  state.counters["cell_paints"] = static_cast<double>(rig.world->cell_paint_count() - before);
  state.counters["lights"] = static_cast<double>(rig.world->registered_lights().size());
  state.counters["sprites"] = static_cast<double>(rig.world->props_layer()->child_count() + rig.world->state_layer()->child_count());
}

void BM_WorldBusiestFarmFrame(benchmark::State& state) { run_busy_frames(state, "farm"); }
BENCHMARK(BM_WorldBusiestFarmFrame)->Unit(benchmark::kMillisecond);

// Uses the same busy record as the farm run, so the hour and the rain carry over to the town map.
void BM_WorldTownNightRainFrame(benchmark::State& state) { run_busy_frames(state, "town"); }
BENCHMARK(BM_WorldTownNightRainFrame)->Unit(benchmark::kMillisecond);

void BM_WorldRefreshBusyFarm(benchmark::State& state) {
  WorldRig rig;
  make_busy_farm(rig);
  rig.world->load_farm();
  for (auto _ : state) {
    // Rebuilds from an unchanged record, so each pass does the same work. The step after it is
    // timed too, and its zero delta moves no time forward.
    rig.world->refresh_state();
    rig.tree.process_frame(0);  // frees the layers' old sprites
  }
}
BENCHMARK(BM_WorldRefreshBusyFarm)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace loamridge
