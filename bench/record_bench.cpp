// Saving and loading a late-game record: a planted farm, a full bag, every villager and a
// year of mail. Saves skip the device syncs, which only measure the disk.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/storage.hpp"
#include "record/game_state.hpp"
#include "record/save.hpp"
#include "support/temp_dir.hpp"
#include "record/map_data.hpp"

namespace loamridge {
namespace {

class NoSyncWriter : public StorageWriter {
 public:
  explicit NoSyncWriter(std::unique_ptr<StorageWriter> inner) : _inner(std::move(inner)) {}
  bool write(std::string_view bytes) override { return _inner->write(bytes); }
  bool flush() override { return _inner->flush(); }
  bool sync() override { return true; }
  bool close() override { return _inner->close(); }

 private:
  std::unique_ptr<StorageWriter> _inner;
};

class NoSyncStorage : public FileStorage {
 public:
  using FileStorage::FileStorage;
  std::unique_ptr<StorageWriter> open_write(std::string_view name) override {
    auto inner = FileStorage::open_write(name);
    return inner ? std::make_unique<NoSyncWriter>(std::move(inner)) : nullptr;
  }
  bool sync_directory() override { return true; }
};

const ContentDb& content() {
  static const ContentDb db = [] {
    ContentDb loaded(std::filesystem::path(LOAMRIDGE_SOURCE_DIR));
    loaded.load_all();
    return loaded;
  }();
  return db;
}

void make_late_game(GameState& state) {
  state.new_game();
  Json& r = state.data;
  r["year"] = 2;
  r["season"] = "winter";
  r["day"] = 27;
  r["gold"] = 250000;
  r["upgrades"]["backpack"] = true;
  r["inventory"] = Json::array();
  const Json& items = json::get_arr(content().section("items"), "items");
  for (std::size_t i = 0; i < 24 && i < items.size(); ++i) {
    Json stack = {{"id", items[i]["id"]}, {"qty", 1 + static_cast<int>(i) * 7}};
    if (i % 3 == 1) stack["quality"] = "silver";
    r["inventory"].push_back(stack);
  }
  r["favourites"] = GameState::default_favourites(r["inventory"]);
  const MapData farm(content().map_by_id("farm"));
  for (int index : farm.tillable) {
    const std::string key = std::to_string(index % farm.w) + "," + std::to_string(index / farm.w);
    r["farm"]["tilled"][key] = "wet";
    r["farm"]["crops"][key] = {{"id", "crop_pawsnip"}, {"stage", 3}, {"days_in_stage", 1}, {"watered", true}, {"regrowing", false}};
  }
  for (int i = 0; i < 12; ++i) {
    r["machines"][std::to_string(2 + i) + ",2"] = {{"type", i % 2 ? "furnace" : "jam_pot"}, {"item_id", nullptr}, {"ticks_left", 0}, {"unit", i % 2 ? "ticks" : "days"}};
  }
  for (auto it = r["hearts"].begin(); it != r["hearts"].end(); ++it) {
    it.value() = 1800;
    Json lines = Json::array();
    for (int i = 0; i < 14; ++i) lines.push_back(it.key() + "_line_" + std::to_string(i));
    r["dialogue_recent"][it.key()] = lines;
    r["discovered_tastes"][it.key()] = {{"loved", Json::array({"item_a", "item_b"})}};
  }
  for (int day = 0; day < 112; ++day) {
    r["mail"].push_back({{"id", "letter_" + std::to_string(day)}, {"read", day < 110}, {"fills", {{"name", "Pippo"}}}});
    r["stats"]["day_" + std::to_string(day)] = day * 3;
  }
  for (const char* category : {"crops", "fish", "forage"}) {
    for (int i = 0; i < 30; ++i) r["collections"][category][std::string(category) + "_" + std::to_string(i)] = i + 1;
  }
  r["animals"]["hens"] = Json::array({{{"id", "hen_1"}, {"name", "Dot"}}, {{"id", "hen_2"}, {"name", "Pea"}}});
}

void BM_SaveLateGame(benchmark::State& bench) {
  testing::TempDir dir;
  GameState state(content(), std::make_shared<NoSyncStorage>(dir.path()));
  make_late_game(state);
  state.save_game("sleep");
  std::int64_t gold = 1;
  for (auto _ : bench) {
    state.data["gold"] = ++gold;  // an unchanged record would not be written at all
    if (!state.save_game("autosave")) bench.SkipWithError("save failed");
  }
  bench.counters["bytes"] = static_cast<double>(FileStorage(dir.path()).read(SAVE_MAIN_FILE).value_or("").size());
}
BENCHMARK(BM_SaveLateGame)->Unit(benchmark::kMillisecond);

void BM_LoadLateGame(benchmark::State& bench) {
  testing::TempDir dir;
  auto files = std::make_shared<FileStorage>(dir.path());
  {
    GameState writer(content(), files);
    make_late_game(writer);
    writer.data["v"] = 6;  // so the load migrates as well
    writer.data["save_reason"] = "sleep";
    writer.save_game("sleep");
  }
  for (auto _ : bench) {
    GameState state(content(), files);
    if (state.load_game().empty()) bench.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadLateGame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace loamridge
