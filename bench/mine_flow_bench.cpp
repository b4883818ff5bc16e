// The hub's quarry slots as the controller works them out on arriving there: every inner
// tile against collision, the warps and the anchors.
#include <benchmark/benchmark.h>

#include "game/play_driver.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "support/shipped_content.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;

// On the hub with the minecart in service, so the record's blockers are in play.
void BM_QuarrySlotsOnTheHub(benchmark::State& state) {
  PlayDriverOptions o;
  o.content = &shipped_content();
  o.dev_map = "mine";
  PlayDriver d(o);
  d.record()["flags"]["minecart"] = true;
  d.record()["flags"]["mine_note_copper"] = true;
  GameController& c = d.controller();
  for (auto _ : state) benchmark::DoNotOptimize(c._quarry_slots());
}
BENCHMARK(BM_QuarrySlotsOnTheHub)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace loamridge
