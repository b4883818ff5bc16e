// One whole night on a late-game record, and the objective line the HUD asks for on every update.
#include <benchmark/benchmark.h>

#include <memory>

#include "late_game.hpp"
#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/overnight.hpp"
#include "sim/progression.hpp"
#include "sim/residents.hpp"

namespace loamridge {
namespace {

// The lambda loads a local database and hands it over finished, so the shared one can be const. It
// runs on the first call only.
const ContentDb& shipped() {
  static const ContentDb db = [] {
    ContentDb loaded(std::filesystem::path(LOAMRIDGE_SOURCE_DIR));
    loaded.load_all();
    return loaded;
  }();
  return db;
}

// Everything the night walks: the greenhouse planted, sprinklers and scarecrows, loaded
// machines, four hens, six dogs, a full board, the wings restored, a deep mine.
void make_busy_night(GameState& game) {
  // Has to come first: it starts a new game, which would wipe out everything set below.
  make_late_game(game);
  Json& r = game.data;
  r["farm"]["greenhouse"]["unlocked"] = true;
  for (int x = 0; x < 12; ++x) {
    for (int y = 0; y < 8; ++y) {
      r["farm"]["greenhouse"]["crops"][std::to_string(x) + "," + std::to_string(y)] =
          {{"id", "pawsnip"}, {"stage", 1}, {"days_in_stage", 0}, {"watered", true}, {"regrowing", false}};
    }
  }
  int placed = 0;
  // Only the first forty crops change their id; the rest keep the one make_late_game gave them. Of
  // those forty, numbers 0 and 20 get a scarecrow at their key, and 10 and 30 a sprinkler.
  for (auto it = r["farm"]["crops"].begin(); it != r["farm"]["crops"].end() && placed < 40; ++it, ++placed) {
    it.value()["id"] = "pawsnip";
    if (placed % 10 == 0) r["farm"]["placed"][it.key()] = {{"type", placed % 20 == 0 ? "scarecrow" : "sprinkler"}};
  }
  for (auto& [key, machine] : r["machines"].items()) {
    // The twelve machines were made empty, six of each type. Their units are already set, so a
    // furnace gets 30 ticks to go and a jam pot 2 days.
    machine["item_id"] = machine["type"] == "furnace" ? "ore_cu" : "pawsnip";
    machine["ticks_left"] = machine["type"] == "furnace" ? 30 : 2;
  }
  r["upgrades"]["coop"] = true;
  r["flags"]["coop"] = true;
  // Clears the two hens of the late-game record, so the count ends at four and not six.
  r["animals"]["hens"] = Json::array();
  for (int i = 0; i < 4; ++i) r["animals"]["hens"].push_back({{"id", "hen_" + std::to_string(i)}, {"name", "Hen"}, {"fed", true}, {"affection", 5}});
  // These flags are in the record before the residents are asked for below, so that answer is
  // worked out with them set.
  for (const char* flag : {"renov_annex", "renov_medical", "renov_yard", "renov_kennels", "shelter_finale"}) r["flags"][flag] = true;
  for (const auto& row : Residents::available_residents(r, game.content)) {
    Residents::adopt_resident(r, game.content, row["id"].get<std::string>());
  }
  r["wings"] = {{"garden", true}, {"creek", true}, {"quarry", true}, {"hearth", true}};
  r["board"]["open"] = Json::array({{{"id", "anvil_coal_run"}, {"posted_day", 200}, {"expires_day", 230}},
                                    {{"id", "maple_lumber_order"}, {"posted_day", 200}, {"expires_day", 230}}});
  r["mine"]["deepest_elevator"] = 25;
  r["stats"]["deepest_mine_floor"] = 28;
  r["flags"]["deep_mine"] = true;
}

void BM_WholeNightLateGame(benchmark::State& state) {
  GameState game(shipped(), std::make_shared<MemoryStorage>());
  make_busy_night(game);
  // The record and the random generator are both kept, and both put back before each night.
  // Without that, a later iteration would sleep on from the night before and draw other numbers,
  // so the iterations would not measure the same work.
  const Json evening = game.data;
  const Rng rng = game.rng;
  for (auto _ : state) {
    state.PauseTiming();
    game.data = evening;
    game.rng = rng;
    state.ResumeTiming();
    benchmark::DoNotOptimize(Overnight::sleep(game));
  }
}
BENCHMARK(BM_WholeNightLateGame)->Unit(benchmark::kMillisecond);

void BM_ObjectiveTextLateGame(benchmark::State& state) {
  GameState game(shipped(), std::make_shared<MemoryStorage>());
  make_busy_night(game);
  // Nothing is restored between calls, so this is the cost of asking again and again over one
  // record.
  for (auto _ : state) benchmark::DoNotOptimize(Progression::objective_text(game.data, game.content));
}
BENCHMARK(BM_ObjectiveTextLateGame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace loamridge
