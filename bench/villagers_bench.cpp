// The villagers' clock batch on the shipped town with the whole roster (the path searches of
// everyone whose place changed included) and one frame of every villager walking: the batch
// runs on a clock tick, the walk every frame, both on the main thread.
#include <benchmark/benchmark.h>

#include <deque>

#include "game/play_driver.hpp"
#include "game/villagers.hpp"
#include "record/content_db.hpp"
#include "record/map_data.hpp"
#include "support/shipped_content.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;

struct Town {
  PlayDriver d;
  GameController& c;
  Town() : d(options()), c(d.controller()) {
    d.press(Key::enter);
    c.world()->load_map("town");
  }
  void spawn_at(int minutes) {
    d.record()["run"]["time_min"] = minutes;
    c._spawn_npcs();
  }
  int walkers() {
    int n = 0;
    for (Node* child : c.get_node("Villagers")->children())
      if (auto* v = dynamic_cast<VillagerSprite*>(child); v && v->walking) ++n;
    return n;
  }
  static PlayDriverOptions options() {
    PlayDriverOptions o;
    o.content = &shipped_content();
    return o;
  }
};

// Arg: the minute the batch runs at; everyone stood at their places of ten minutes before.
void BM_VillagerClockBatchOnTheTown(benchmark::State& state) {
  Town t;
  const int at = static_cast<int>(state.range(0));
  int walks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    t.spawn_at(at - 10);
    t.d.record()["run"]["time_min"] = at;
    state.ResumeTiming();
    t.c._update_npcs_for_time();
    state.PauseTiming();
    walks = t.walkers();
    // The discarded nodes wait for a frame's drain; without one they would pile up.
    t.d.frame();
    state.ResumeTiming();
  }
  state.counters["walking_after"] = walks;
  state.counters["villager_nodes"] = static_cast<double>(t.c.get_node("Villagers")->child_count());
}
BENCHMARK(BM_VillagerClockBatchOnTheTown)->Arg(8 * 60)->Arg(12 * 60)->Arg(17 * 60)->Unit(benchmark::kMicrosecond);

// The frame's per-node step, reached the way the tree reaches it.
struct Step : VillagerSprite {
  static constexpr auto process_fn() { return &Step::process; }
};

// Every villager on the town walks a long circuit; one 60 Hz frame of their legs and frames.
void BM_FrameWithEveryVillagerWalking(benchmark::State& state) {
  Town t;
  t.spawn_at(17 * 60);
  std::vector<VillagerSprite*> sprites;
  for (Node* child : t.c.get_node("Villagers")->children())
    if (auto* v = dynamic_cast<VillagerSprite*>(child)) sprites.push_back(v);
  auto circuit = [](int k) {
    std::deque<Vec2> points;
    for (int i = 0; i < 64; ++i) points.push_back(Villagers::foot_point(10 + k % 4 + (i % 2) * 20, 12 + k / 4));
    return points;
  };
  for (std::size_t k = 0; k < sprites.size(); ++k) sprites[k]->patrol(circuit(static_cast<int>(k)));
  const auto step = Step::process_fn();
  for (auto _ : state) {
    for (VillagerSprite* v : sprites) (v->*step)(1.0 / 60.0);
    benchmark::DoNotOptimize(sprites.front()->position());
  }
  int walking = 0;
  for (VillagerSprite* v : sprites) walking += v->patrolling ? 1 : 0;
  state.counters["villagers"] = static_cast<double>(sprites.size());
  state.counters["walking"] = walking;
}
BENCHMARK(BM_FrameWithEveryVillagerWalking)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace loamridge
