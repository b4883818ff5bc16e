// The running game's start-up and one frame's update, through the real controller on the
// headless driver (controller, HUD, world and hero; drawing left out).
#include <benchmark/benchmark.h>

#include <memory>

#include "game/play_driver.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/rules.hpp"
#include "support/shipped_content.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;

// A saved farm with every tillable tile planted, both machines, placed objects and a full bag.
std::shared_ptr<MemoryStorage> full_farm_save() {
  auto storage = std::make_shared<MemoryStorage>();
  GameState g(shipped_content(), storage);
  g.new_game("Pippo", 3);
  WorldMap map;
  map.configure(&shipped_content(), &g.data);
  map.load_map("farm");
  const int w = map.map_data().w;
  int n = 0;
  for (int cell : map.map_data().tillable) {
    const std::string key = Rules::tile_key(cell % w, cell / w);
    if (++n % 17 == 0) {
      g.data["farm"]["placed"][key] = {{"type", "sprinkler"}};
      continue;
    }
    if (n % 23 == 0) {
      g.data["machines"][key] = {{"type", n % 2 ? "jam_pot" : "furnace"}};
      continue;
    }
    g.data["farm"]["tilled"][key] = true;
    g.data["farm"]["crops"][key] = {{"id", "pawsnip"}, {"stage", n % 4}, {"days_in_stage", 0}, {"watered", n % 2 == 0},
                                    {"regrowing", false}};
  }
  for (int i = 0; i < 20; ++i) g.add_item({{"id", i % 2 ? "stone" : "wood"}, {"qty", 5 + i}});
  g.save_game("autosave");
  storage->clear_calls();
  return storage;
}

PlayDriverOptions options(std::shared_ptr<MemoryStorage> storage) {
  PlayDriverOptions o;
  o.content = &shipped_content();
  o.storage = std::move(storage);
  return o;
}

// Save load, tree build and the first frame, the content already loaded.
void BM_StartUpToTheTitle(benchmark::State& state) {
  const auto save = full_farm_save();
  for (auto _ : state) {
    auto storage = std::make_shared<MemoryStorage>(*save);
    PlayDriver d(options(storage));
    benchmark::DoNotOptimize(d.controller().title());
  }
}
BENCHMARK(BM_StartUpToTheTitle)->Unit(benchmark::kMillisecond);

// The start-up's parts: the shipped content, the full farm's save, and a frame of the title.
void BM_StartUpContentLoad(benchmark::State& state) {
  for (auto _ : state) {
    ContentDb db(LOAMRIDGE_SOURCE_DIR);
    db.load_all();
    benchmark::DoNotOptimize(db.section("items"));
  }
}
BENCHMARK(BM_StartUpContentLoad)->Unit(benchmark::kMillisecond);

void BM_StartUpSaveLoad(benchmark::State& state) {
  const auto save = full_farm_save();
  for (auto _ : state) {
    GameState g(shipped_content(), std::make_shared<MemoryStorage>(*save));
    benchmark::DoNotOptimize(g.load_game());
  }
}
BENCHMARK(BM_StartUpSaveLoad)->Unit(benchmark::kMillisecond);

void BM_StartUpTitleFrame(benchmark::State& state) {
  const auto save = full_farm_save();
  for (auto _ : state) {
    state.PauseTiming();
    auto d = std::make_unique<PlayDriver>(options(std::make_shared<MemoryStorage>(*save)));
    state.ResumeTiming();
    d->frame();
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpTitleFrame)->Unit(benchmark::kMicrosecond);

// One update frame on the full farm with the hero walking; `clock` makes every frame tick the
// clock, `autosave` runs the 5 s autosave over an unchanged record.
void run_frames(benchmark::State& state, bool clock, bool autosave) {
  PlayDriver d(options(full_farm_save()));
  d.press(Key::enter);
  GameController& c = d.controller();
  // A festival holds the clock, so the autosave finds the record as it left it.
  if (autosave) d.record()["run"]["festival"] = {{"id", "bench"}};
  else d.key_down(Key::right);
  for (auto _ : state) {
    if (clock) d.record()["run"]["time_min"] = 600;  // the clock stays in the day
    state.PauseTiming();
    if (clock) {
      while (c.clock_accumulator() < 1.75 - 1.0 / 60) d.tree().process_frame(1.0 / 60);
    }
    if (autosave) {
      for (int i = 0; i < 299; ++i) d.tree().process_frame(1.0 / 60);
    }
    state.ResumeTiming();
    d.tree().process_frame(1.0 / 60);
  }
}

void BM_FrameWalkingOnAFullFarm(benchmark::State& state) { run_frames(state, false, false); }
void BM_FrameWithAClockTick(benchmark::State& state) { run_frames(state, true, false); }
void BM_FrameWithTheAutosaveOfAnUnchangedRecord(benchmark::State& state) { run_frames(state, false, true); }
BENCHMARK(BM_FrameWalkingOnAFullFarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithAClockTick)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_FrameWithTheAutosaveOfAnUnchangedRecord)->Unit(benchmark::kMicrosecond)->Iterations(20);

// The frame that runs an after-change save (a hoe stroke on the farm), reported apart.
void BM_AfterChangeSaveOnAFullFarm(benchmark::State& state) {
  PlayDriver d(options(full_farm_save()));
  d.press(Key::enter);
  GameController& c = d.controller();
  for (auto _ : state) {
    c._after_state_change();
  }
}
BENCHMARK(BM_AfterChangeSaveOnAFullFarm)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace loamridge
