// The action prompt's frame update and one TALK press on the shipped town at 17:00, with every
// villager and the shelter's pups on the layer and a full bag: both run on the main thread and
// must stay far inside a frame.
#include <benchmark/benchmark.h>

#include "game/play_driver.hpp"
#include "record/content_db.hpp"
#include "record/map_data.hpp"
#include "support/shipped_content.hpp"
#include "world/overlays.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;

PixelPos foot(TilePos t) { return {(t.x + 0.5) * TILE_SIZE, (t.y + 0.82) * TILE_SIZE}; }

struct TownAtFive {
  PlayDriver d;
  GameController& c;
  TownAtFive() : d(options()), c(d.controller()) {
    d.press(Key::enter);
    Json& r = d.record();
    r["run"]["time_min"] = 17 * 60;
    c.world()->load_map("town");
    c._spawn_npcs();
    // Everyone else stands about the square too, the pups among them.
    Node* layer = c.get_node("Villagers");
    int i = 0;
    for (const Json& npc : json::get_arr(shipped_content().section("npcs"), "npcs")) {
      auto m = std::make_unique<SleepFx>(json::get_str(npc, "id"));
      const PixelPos p = foot({24 + (i % 8) * 2, 20 + (i / 8) * 2});
      m->set_position({p.x, p.y});
      layer->add_child(std::move(m));
      ++i;
    }
    for (const Json& pup : json::get_arr(shipped_content().section("residents"), "candidates")) {
      auto m = std::make_unique<SleepFx>(json::get_str(pup, "id"));
      const PixelPos p = foot({34 + (i % 4), 11 + (i / 4) % 3});
      m->set_position({p.x, p.y});
      layer->add_child(std::move(m));
      ++i;
    }
    for (int k = 0; k < 40 && c.game()->add_item({{"id", "wild_leek"}, {"qty", 1}, {"quality", k % 3 ? "normal" : "gold"}}); ++k) {
    }
    for (int k = 0; c.game()->add_item({{"id", "stone_" + std::to_string(k)}, {"qty", 1}}) && k < 60; ++k) {
    }
    // Open ground south of the square: nothing answers, so both walk their whole chains.
    c.hero()->set_spawn(foot({20, 12}));
    c.hero()->body.facing_vector = {0.92388, 0.38268};
  }
  static PlayDriverOptions options() {
    PlayDriverOptions o;
    o.content = &shipped_content();
    return o;
  }
};

void BM_PromptUpdateOnTheTownAtFive(benchmark::State& state) {
  TownAtFive t;
  t.c.hud()->set_status("", "");
  for (auto _ : state) {
    t.c._update_prompt();
    benchmark::DoNotOptimize(t.c.hud()->prompt_text());
  }
  state.counters["villager_nodes"] = static_cast<double>(t.c.get_node("Villagers")->child_count());
}
BENCHMARK(BM_PromptUpdateOnTheTownAtFive)->Unit(benchmark::kMicrosecond);

void BM_TalkAtNothingOnTheTownAtFive(benchmark::State& state) {
  TownAtFive t;
  for (auto _ : state) {
    t.c._interact();
    benchmark::DoNotOptimize(t.c.hud()->status_text());
  }
}
BENCHMARK(BM_TalkAtNothingOnTheTownAtFive)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace loamridge
