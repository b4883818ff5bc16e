#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/storage.hpp"
#include "record/game_state.hpp"
#include "sim/farming.hpp"

namespace loamridge {
namespace {

// The farm's night: growth, the crow, drying, then the morning's rain and sprinklers, over
// a field planted on every tile the farm map lets the hoe reach.
void plant_field(Json& farm, const std::vector<int>& cells, int w) {
  const char* kinds[] = {"pawsnip", "berry", "squash", "pawsnip"};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::string key = Rules::tile_key(cells[i] % w, cells[i] / w);
    farm["tilled"][key] = "wet";
    farm["crops"][key] = {{"id", kinds[i % 4]}, {"stage", static_cast<int>(i % 2)}, {"days_in_stage", 0},
                          {"watered", true}, {"regrowing", false}};
  }
}

std::vector<int> farm_cells(int& w) {
  // The shipped farm's tillable cells when the content is there, else a whole 40 x 30 field.
  const auto path = std::filesystem::path(LOAMRIDGE_SOURCE_DIR) / "content/maps/farm.json";
  ContentDb shipped(std::filesystem::path(LOAMRIDGE_SOURCE_DIR));
  std::vector<int> cells;
  if (std::filesystem::exists(path)) {
    shipped.load_all();
    const Json& map = shipped.map_by_id("farm");
    w = static_cast<int>(json::get_int(map, "w", 40));
    for (const auto& c : json::get_arr(map, "tillable")) cells.push_back(static_cast<int>(json::whole_or(c, 0)));
  }
  if (cells.empty()) {
    w = 40;
    for (int i = 0; i < 40 * 30; ++i) cells.push_back(i);
  }
  return cells;
}

void run_nights(benchmark::State& state, const std::vector<int>& cells, int w, bool field_sprinklers = false) {
  ContentDb db;
  db.data["crops"] = {{"crops", Json::array({
      {{"id", "pawsnip"}, {"seed", "seed_pawsnip"}, {"seasons", {"spring"}}, {"stageDays", {1, 1, 1, 1}}, {"regrow", nullptr}},
      {{"id", "berry"}, {"seed", "seed_berry"}, {"seasons", {"spring"}}, {"stageDays", {2, 3}}, {"regrow", 3}},
      {{"id", "squash"}, {"seed", "seed_squash"}, {"seasons", {"spring"}}, {"stageDays", {3, 3, 3}}, {"regrow", nullptr}},
  })}};
  GameState game(db, std::make_shared<MemoryStorage>());
  game.new_game("Pippo", 7);
  Json& farm = game.data["farm"];
  plant_field(farm, cells, w);
  if (field_sprinklers) {
    // As a player sets them: one sprinkler in every 17 tiles, spread evenly (the lattice
    // x + 4y = 0 mod 17, neighbours about four tiles apart), so each stands among 16 crops.
    for (int cell : cells) {
      const int x = cell % w, y = cell / w;
      if ((x + 4 * y) % 17 != 0) continue;
      const std::string key = Rules::tile_key(x, y);
      farm["crops"].erase(key);
      farm["placed"][key] = {{"type", (x / 4 + y / 4) % 2 ? "quality_sprinkler" : "sprinkler"}};
    }
  } else {
    // A few sprinklers and scarecrows off the planted tiles.
    for (int i = 0; i < 8; ++i) {
      farm["placed"][Rules::tile_key(-2 - i, i * 3)] = {{"type", i % 2 ? "quality_sprinkler" : "sprinkler"}};
      farm["placed"][Rules::tile_key(-20 - i, i * 3)] = {{"type", "scarecrow"}};
    }
  }
  game.data["weather"] = "rain";
  const Json fresh = game.data;
  for (auto _ : state) {
    state.PauseTiming();
    game.data = fresh;
    state.ResumeTiming();
    benchmark::DoNotOptimize(Farming::grow_night(game));
    benchmark::DoNotOptimize(Farming::crow_roll(game));
    Farming::clear_watered(game.data);
    benchmark::DoNotOptimize(Farming::rain_morning_pass(game.data));
    benchmark::DoNotOptimize(Farming::sprinkler_morning_pass(game.data));
  }
  state.counters["crops"] = static_cast<double>(fresh["farm"]["crops"].size());
  state.counters["sprinklers"] = static_cast<double>(fresh["farm"]["placed"].size());
  state.counters["us_per_crop"] = benchmark::Counter(static_cast<double>(fresh["farm"]["crops"].size()),
                                                     benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FarmNightShippedFarm(benchmark::State& state) {
  int w = 40;
  const auto cells = farm_cells(w);
  run_nights(state, cells, w);
}
BENCHMARK(BM_FarmNightShippedFarm)->Unit(benchmark::kMicrosecond);

void BM_FarmNightWholeField(benchmark::State& state) {
  std::vector<int> cells;
  for (int i = 0; i < 40 * 30; ++i) cells.push_back(i);
  run_nights(state, cells, 40);
}
BENCHMARK(BM_FarmNightWholeField)->Unit(benchmark::kMicrosecond);

// One sprinkler for every 16 crops, all on the field, at 1,200 and 4,800 crops: the cost per
// crop stays the same. A field 51k x 25k holds 1,275 k^2 tiles; a width that is a multiple of
// 17 puts exactly one sprinkler in every 17 tiles, so 1,200 k^2 crops.
void BM_FarmNightSprinkledField(benchmark::State& state) {
  const int crops = static_cast<int>(state.range(0));
  int k = 1;
  while (1200 * k * k < crops) ++k;
  if (1200 * k * k != crops) {
    state.SkipWithError("the crop count must be 1,200 times a square");
    return;
  }
  const int w = 51 * k, h = 25 * k;
  std::vector<int> cells;
  for (int i = 0; i < w * h; ++i) cells.push_back(i);
  run_nights(state, cells, w, true);
}
BENCHMARK(BM_FarmNightSprinkledField)->Arg(1200)->Arg(4800)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace loamridge
