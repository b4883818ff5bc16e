/*
 * Times two parts of the mine: entering a deep floor, and a frame that steps hazards together with
 * a fishing minigame. The content is loaded once and shared, while each benchmark starts its own
 * game in memory with the deep mine flag set. The hazard frame enters a floor first, because its
 * hazards take their places from that floor's rocks.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/storage.hpp"
#include "record/game_state.hpp"
#include "sim/fishing.hpp"
#include "sim/mine.hpp"

namespace loamridge {
namespace {

const ContentDb& shipped() {
  static ContentDb db{LOAMRIDGE_SOURCE_DIR};
  // A static's initialiser runs once, so the first call loads the content and later calls only
  // return it.
  static const bool loaded = db.load_all();
  (void)loaded;
  return db;
}

// A floor change must not hitch: entering a deep floor builds it whole from the template.
void BM_EnterDeepFloor(benchmark::State& state) {
  GameState game(shipped(), std::make_shared<MemoryStorage>());
  game.new_game("Pippo", 42);
  game.data["flags"]["deep_mine"] = true;
  std::int64_t floor = 30;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Mine::enter_floor(game, floor));
    // Alternating between 30 and 35 makes every iteration a real change of floor.
    floor = floor == 30 ? 35 : 30;
  }
}
BENCHMARK(BM_EnterDeepFloor)->Unit(benchmark::kMicrosecond);

// One frame of play: twelve hazards stepped and one minigame step.
void BM_HazardAndMinigameFrame(benchmark::State& state) {
  GameState game(shipped(), std::make_shared<MemoryStorage>());
  game.new_game("Pippo", 42);
  game.data["flags"]["deep_mine"] = true;
  Mine::enter_floor(game, 30);
  Json& run = game.data["run"]["mine"];
  Json hazards = Json::array();
  for (int i = 0; i < 12; ++i) {
    const Json& rock = run["rocks"][static_cast<std::size_t>(i)];
    // 1e12 ms equals 62.5 billion steps of 16 ms, far more than a run takes.
    hazards.push_back({{"idx", rock["idx"]}, {"x", rock["x"]}, {"y", rock["y"]}, {"type", i % 2 ? "vent" : "rockfall"},
                       {"phase", i % 2 ? "cooldown" : "idle"}, {"time_ms", 1e12}});
  }
  run["hazards"] = hazards;
  Json session = {{"phase", "minigame"}, {"behavior", "mixed"}, {"difficulty", 40}, {"fill_ms", 4000.0},
                  {"drain_ms", 5000.0}, {"zone_size", 0.4}, {"zone_pos", 0.3}, {"zone_vel", 0.0},
                  {"fish_pos", 0.5}, {"fish_target", 0.5}, {"fish_timer", 0.0}, {"fish_mode", "smooth"},
                  {"meter", 0.5}, {"perfect", true}, {"done", nullptr}, {"rng_state", 12345}};
  bool held = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Mine::step_hazards(game, {0, 0}, 16.0));
    benchmark::DoNotOptimize(Fishing::step_minigame(session, held, 16.0));
    held = !held;
    // Putting the meter back keeps its changes from adding up over the iterations.
    session["meter"] = 0.5;
  }
}
BENCHMARK(BM_HazardAndMinigameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace loamridge
