// Saving and loading a late-game record: a planted farm, a full bag, every villager and a
// year of mail. Saves skip the device syncs, which only measure the disk.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/storage.hpp"
#include "record/game_state.hpp"
#include "record/save.hpp"
#include "support/temp_dir.hpp"
#include "record/map_data.hpp"
#include "late_game.hpp"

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
