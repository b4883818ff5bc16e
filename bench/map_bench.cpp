#include <benchmark/benchmark.h>

#include "record/content_db.hpp"
#include "record/map_data.hpp"

namespace loamridge {
namespace {

// The content the game ships, sections and maps, as the start-up loads it.
void BM_LoadShippedContent(benchmark::State& state) {
  for (auto _ : state) {
    ContentDb db(LOAMRIDGE_SOURCE_DIR);
    benchmark::DoNotOptimize(db.load_all());
  }
}
BENCHMARK(BM_LoadShippedContent)->Unit(benchmark::kMillisecond);

void BM_ReadEveryMapRecord(benchmark::State& state) {
  ContentDb db(LOAMRIDGE_SOURCE_DIR);
  db.load_all();
  for (auto _ : state) {
    for (auto it = db.maps.begin(); it != db.maps.end(); ++it) {
      MapData map(it.value());
      benchmark::DoNotOptimize(map.w);
    }
  }
}
BENCHMARK(BM_ReadEveryMapRecord)->Unit(benchmark::kMillisecond);

// A record with every kind of farm blocker in play: buildings, a machine, a placed object, cleared decor.
Json busy_farm_record() {
  return {{"flags", {{"greenhouse", true}, {"coop", true}, {"minecart", true}}},
          {"machines", {{"20,20", {{"type", "jam_pot"}}}}},
          {"farm", {{"placed", {{"18,12", {{"type", "sprinkler"}}}}}, {"greenhouse", {{"unlocked", true}}}}},
          {"run", {{"mine", nullptr}, {"quarry", nullptr}, {"surface", {{"gone", {{"farm:3", true}}}}}}}};
}

// A walking frame's worth of foot-box tests on the farm, with the record's blockers in play.
void BM_CanOccupyOnTheFarm(benchmark::State& state) {
  ContentDb db(LOAMRIDGE_SOURCE_DIR);
  db.load_all();
  const MapData farm(db.map_by_id("farm"));
  Json record = busy_farm_record();
  double x = 40.0;
  for (auto _ : state) {
    x = x > 1200.0 ? 40.0 : x + 1.5;
    benchmark::DoNotOptimize(can_occupy(farm, "farm", &record, {x, 330.0}));
  }
}
BENCHMARK(BM_CanOccupyOnTheFarm);

// The same with the record's parts looked up once, as a path search would.
void BM_CanOccupyWithOneQuery(benchmark::State& state) {
  ContentDb db(LOAMRIDGE_SOURCE_DIR);
  db.load_all();
  const MapData farm(db.map_by_id("farm"));
  Json record = busy_farm_record();
  const CollisionQuery query(farm, "farm", &record);
  double x = 40.0;
  for (auto _ : state) {
    x = x > 1200.0 ? 40.0 : x + 1.5;
    benchmark::DoNotOptimize(query.can_occupy({x, 330.0}));
  }
}
BENCHMARK(BM_CanOccupyWithOneQuery);

}  // namespace
}  // namespace loamridge
