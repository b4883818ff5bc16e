/*
 * Times Residents::resident_actors on a new game with six adopted dogs, after content loading,
 * adoption and a head count have run outside the timed loop.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/residents.hpp"

namespace loamridge {
namespace {

// The roster's dogs are rebuilt on every map change: six dogs over the shipped farm schedules.
void BM_ResidentActorsSixDogs(benchmark::State& state) {
  ContentDb content{LOAMRIDGE_SOURCE_DIR};
  if (!content.load_all()) {
    state.SkipWithError("shipped content did not load");
    return;
  }
  GameState game(content, std::make_shared<MemoryStorage>());
  game.new_game("Pippo", 3);
  game.data["flags"]["renov_annex"] = true;
  game.data["flags"]["renov_medical"] = true;
  for (const auto& row : Residents::available_residents(game.data, content)) {
    Residents::adopt_resident(game.data, content, row["id"].get<std::string>());
  }
  // A smaller or larger roster would give a time that can't be compared with other runs, so any
  // count but six ends the benchmark with an error before the loop starts.
  if (game.data["residents"]["dogs"].size() != 6) {
    state.SkipWithError("fewer than six dogs could be adopted");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Residents::resident_actors(game.data, content));
}
BENCHMARK(BM_ResidentActorsSixDogs)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace loamridge
