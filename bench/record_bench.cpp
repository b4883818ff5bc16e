// Saving and loading a late-game record: a planted farm, a full bag, every villager and a
// year of mail. Saves skip the device syncs, which only measure the disk. Each measure stands
// beside its baseline: a plain write and rename of the same bytes, a plain parse of the same file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/storage.hpp"
#include "record/game_state.hpp"
#include "record/save.hpp"
#include "support/temp_dir.hpp"
#include "record/base64.hpp"
#include "record/farm_repair.hpp"
#include "record/map_data.hpp"
#include "record/validator.hpp"

namespace loamridge {
namespace {

// Wraps another writer and owns it. Everything is passed on except sync, which reports success
// without reaching the inner writer, so a save takes its usual path minus the wait for the device.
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

// A file storage in a real directory whose writers come wrapped in NoSyncWriter. Only opening for
// write and the directory sync differ; reading is inherited, so a plain FileStorage on the same
// directory sees the same files.
class NoSyncStorage : public FileStorage {
 public:
  using FileStorage::FileStorage;
  std::unique_ptr<StorageWriter> open_write(std::string_view name) override {
    auto inner = FileStorage::open_write(name);
    // A null from the base has to stay null: wrapped, it would look like a working writer and fail
    // at the first write.
    return inner ? std::make_unique<NoSyncWriter>(std::move(inner)) : nullptr;
  }
  bool sync_directory() override { return true; }
};

// Loaded on the first call and shared by all the benchmarks here, so the cost of loading falls in
// their setup as long as they call it before their timed loop.
const ContentDb& content() {
  static const ContentDb db = [] {
    ContentDb loaded(std::filesystem::path(LOAMRIDGE_SOURCE_DIR));
    loaded.load_all();
    return loaded;
  }();
  return db;
}

// `scale` copies of the year's mail, stats and collections make a record that many times larger.
void make_late_game(GameState& state, int scale = 1) {
  // Replaces whatever the state held, so it has to come before the edits below.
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
    // Stack i holds 1 + 7i items: 1, 8, 15 and so on, up to 162 for a 24th.
    Json stack = {{"id", items[i]["id"]}, {"qty", 1 + static_cast<int>(i) * 7}};
    if (i % 3 == 1) stack["quality"] = "silver";
    r["inventory"].push_back(stack);
  }
  // Depends on the bag's contents, so it follows the loop above.
  r["favourites"] = GameState::default_favourites(r["inventory"]);
  const MapData farm(content().map_by_id("farm"));
  for (int index : farm.tillable) {
    const std::string key = std::to_string(index % farm.w) + "," + std::to_string(index / farm.w);
    r["farm"]["tilled"][key] = "wet";
    r["farm"]["crops"][key] = {{"id", "crop_pawsnip"}, {"stage", 3}, {"days_in_stage", 1}, {"watered", true}, {"regrowing", false}};
  }
  // Machines only where the farm repair lets them stand, so a load repairs nothing.
  int placed_machines = 0;
  for (int index = 0; index < farm.w * farm.h && placed_machines < 12; ++index) {
    // The solid cells are packed 32 to a word: cell 70 is bit 6 of word 2. A cell beyond the last
    // word counts as open.
    const bool solid = (static_cast<std::size_t>(index / 32) < farm.solid.size()) && ((farm.solid[static_cast<std::size_t>(index / 32)] >> (index % 32)) & 1u);
    // Walls and tillable tiles are both passed over. The linear search for every cell is slow, but
    // it runs only while the record is being built.
    if (solid || std::find(farm.tillable.begin(), farm.tillable.end(), index) != farm.tillable.end()) continue;
    // Counts accepted tiles, not cells visited, so the types alternate evenly and the loop ends at
    // twelve machines, or sooner if the map runs out.
    const int i = placed_machines++;
    r["machines"][std::to_string(index % farm.w) + "," + std::to_string(index / farm.w)] =
        {{"type", i % 2 ? "furnace" : "jam_pot"}, {"item_id", nullptr}, {"ticks_left", 0}, {"unit", i % 2 ? "ticks" : "days"}};
  }
  for (auto it = r["hearts"].begin(); it != r["hearts"].end(); ++it) {
    it.value() = 1800;
    Json lines = Json::array();
    for (int i = 0; i < 14; ++i) lines.push_back(it.key() + "_line_" + std::to_string(i));
    r["dialogue_recent"][it.key()] = lines;
    r["discovered_tastes"][it.key()] = {{"loved", Json::array({"item_a", "item_b"})}};
  }
  // At scale 1 this makes 112 letters, at scale 15 it makes 1,680. Only days below 110 are marked
  // read, so the extra letters of a larger record are all unread.
  for (int day = 0; day < 112 * scale; ++day) {
    r["mail"].push_back({{"id", "letter_" + std::to_string(day)}, {"read", day < 110}, {"fills", {{"name", "Pippo"}}}});
    r["stats"]["day_" + std::to_string(day)] = day * 3;
  }
  for (const char* category : {"crops", "fish", "forage"}) {
    // Each of the three categories gets 30 entries per scale, so 90 in all at scale 1 and 1,350 at
    // scale 15.
    for (int i = 0; i < 30 * scale; ++i) r["collections"][category][std::string(category) + "_" + std::to_string(i)] = i + 1;
  }
  r["animals"]["hens"] = Json::array({{{"id", "hen_1"}, {"name", "Dot"}}, {{"id", "hen_2"}, {"name", "Pea"}}});
}

// Binary mode gives the bytes just as they are on disk. A file that cannot be opened gives an
// empty string, not an error.
std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The scale that makes the record about this many times the late-game one.
int scale_for(int times) { return times == 1 ? 1 : times * 2 - 1; }

void BM_SaveLateGame(benchmark::State& bench) {
  testing::TempDir dir;
  GameState state(content(), std::make_shared<NoSyncStorage>(dir.path()));
  // The argument is a size, not a scale: 8 goes through scale_for and becomes 2 * 8 - 1 = 15.
  // Mail, stats and collections grow by more than eight times because the farm, bag and villagers
  // stay the same size.
  make_late_game(state, scale_for(static_cast<int>(bench.range(0))));
  // Saves once before the timing, so that the timed saves do not include the first one in an empty
  // directory.
  state.save_game("sleep");
  std::int64_t gold = 1;
  for (auto _ : bench) {
    state.data["gold"] = ++gold;  // an unchanged record would not be written at all
    if (!state.save_game("autosave")) bench.SkipWithError("save failed");
  }
  // The size of the last save stands for all of them; the saves differ only by the digits of the
  // gold. A missing file would count as 0 bytes.
  const auto bytes = FileStorage(dir.path()).read(SAVE_MAIN_FILE).value_or("").size();
  bench.counters["bytes"] = static_cast<double>(bytes);
  bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * bytes));
}
BENCHMARK(BM_SaveLateGame)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// The baseline: the same bytes written to a temporary file and renamed over the main one.
void BM_SaveBaselineWriteAndRename(benchmark::State& bench) {
  testing::TempDir dir;
  GameState state(content(), std::make_shared<NoSyncStorage>(dir.path()));
  make_late_game(state, scale_for(static_cast<int>(bench.range(0))));
  state.save_game("sleep");
  // Taken once before the loop, so the baseline pays for writing the bytes but not for turning the
  // record into text.
  const std::string bytes = FileStorage(dir.path()).read(SAVE_MAIN_FILE).value_or("");
  const auto temp = dir.path() / "plain.tmp";
  // The plain files have names of their own, so the save made above is left alone.
  const auto main = dir.path() / "plain.json";
  for (auto _ : bench) {
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) bench.SkipWithError("write failed");
    // Closing writes out what stdio still holds in its buffer, so it must come before the rename,
    // or the renamed file could be short.
    std::fclose(f);
    std::rename(temp.c_str(), main.c_str());
  }
  bench.counters["bytes"] = static_cast<double>(bytes.size());
  bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveBaselineWriteAndRename)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// Writes the save files that both load benchmarks read, with a plain FileStorage. The writing
// state ends with this function, so the loads have only the files to go by. The directory must
// outlive the returned storage's use.
std::shared_ptr<FileStorage> saved_late_game(const testing::TempDir& dir, int times) {
  auto files = std::make_shared<FileStorage>(dir.path());
  GameState writer(content(), files);
  make_late_game(writer, scale_for(times));
  writer.data["v"] = 6;  // so the load migrates as well
  writer.data["save_reason"] = "sleep";
  writer.save_game("sleep");
  // The gold must change between the two saves, because an unchanged record is not written and
  // there would be no second file.
  writer.data["gold"] = 2;
  writer.save_game("sleep");  // a previous file too, as a player's disk holds
  return files;
}

void BM_LoadLateGame(benchmark::State& bench) {
  testing::TempDir dir;
  const auto files = saved_late_game(dir, static_cast<int>(bench.range(0)));
  for (auto _ : bench) {
    // A new state each time keeps anything from the last load out of this one; building and
    // destroying it is part of the measure.
    GameState state(content(), files);
    // An empty result is how a failed load shows itself, and a failure ends the benchmark with an
    // error instead of a fast but meaningless time.
    if (state.load_game().empty()) bench.SkipWithError("load failed");
  }
  const auto bytes = files->read(SAVE_MAIN_FILE).value_or("").size();
  bench.counters["bytes"] = static_cast<double>(bytes);
  bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * bytes));
}
BENCHMARK(BM_LoadLateGame)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// The baseline: the same main file read and parsed once.
void BM_LoadBaselineParse(benchmark::State& bench) {
  testing::TempDir dir;
  const auto files = saved_late_game(dir, static_cast<int>(bench.range(0)));
  // Goes straight to the file on disk, past the storage's own reading.
  const auto path = dir.path() / SAVE_MAIN_FILE;
  for (auto _ : bench) {
    // Reads the file anew in each iteration, as the baseline is meant to cover reading as well as
    // parsing.
    const std::string text = read_all(path);
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text);
    benchmark::DoNotOptimize(parsed);
  }
  const auto bytes = files->read(SAVE_MAIN_FILE).value_or("").size();
  bench.counters["bytes"] = static_cast<double>(bytes);
  bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * bytes));
}
BENCHMARK(BM_LoadBaselineParse)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// The farm repair alone, over a late game whose machines stand on a wall.
void BM_FarmRepairMisplacedMachines(benchmark::State& bench) {
  GameState state(content(), std::make_shared<MemoryStorage>());
  make_late_game(state);
  Json machines = Json::object();
  // Keys run from "2,2" to "13,2". This set takes the place of the machines make_late_game had put
  // on open tiles.
  for (int i = 0; i < 12; ++i) machines[std::to_string(2 + i) + ",2"] = {{"type", "furnace"}, {"item_id", nullptr}, {"ticks_left", 0}, {"unit", "ticks"}};
  state.data["machines"] = machines;
  const Json record = state.data;
  for (auto _ : bench) {
    bench.PauseTiming();
    // The repair works on the record in place, so each iteration needs an unrepaired copy. Copying
    // is done with the clock stopped, which leaves only the repair in the result.
    Json copy = record;
    bench.ResumeTiming();
    FarmRepair::repair_all(copy, content(), nullptr);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_FarmRepairMisplacedMachines)->Unit(benchmark::kMicrosecond);

// Hostile codes: one object of 100,000 flags, and 6,000 crops under keys the farm lacks. Each
// must be answered well inside a second.
void BM_ImportWideObject(benchmark::State& bench) {
  GameState source(content(), std::make_shared<MemoryStorage>());
  source.new_game();
  for (int i = 0; i < 100000; ++i) source.data["flags"]["f" + std::to_string(i)] = true;
  // The code is made once, outside the loop, so the export is not timed.
  const std::string code = source.export_base64();
  for (auto _ : bench) {
    GameState state(content(), std::make_shared<MemoryStorage>());
    // An import that succeeds answers with a "state" key. Without this check, a code that was
    // turned down early would pass for a very fast import.
    if (!state.import_base64(code).contains("state")) bench.SkipWithError("refused");
  }
  bench.counters["code_bytes"] = static_cast<double>(code.size());
}
BENCHMARK(BM_ImportWideObject)->Unit(benchmark::kMillisecond);

void BM_ImportMisplacedCrops(benchmark::State& bench) {
  GameState source(content(), std::make_shared<MemoryStorage>());
  source.new_game();
  for (int i = 0; i < 6000; ++i) {
    // Columns run from 1000 to 1099 and rows from 1000 to 1059, so all 6,000 keys differ: crop 250
    // is at "1050,1002".
    const std::string key = std::to_string(1000 + i % 100) + "," + std::to_string(1000 + i / 100);
    source.data["farm"]["crops"][key] = {{"id", "crop_pawsnip"}, {"stage", 1}, {"days_in_stage", 0}, {"watered", false}, {"regrowing", false}};
  }
  const std::string code = source.export_base64();
  for (auto _ : bench) {
    // Every import goes into a fresh state with empty storage, so no iteration meets the crops of
    // the one before.
    GameState state(content(), std::make_shared<MemoryStorage>());
    if (!state.import_base64(code).contains("state")) bench.SkipWithError("refused");
  }
}
BENCHMARK(BM_ImportMisplacedCrops)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace loamridge
