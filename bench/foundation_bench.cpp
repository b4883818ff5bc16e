/*
 * Times loading a padded content directory through ContentDb beside a plain read and parse of the
 * same files, then the string hash and the random float on their own. Both load benchmarks fill a
 * fresh temporary directory with the same writer before their timed loop, so the two results can
 * be set side by side.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "record/content_db.hpp"
#include "record/rng.hpp"
#include "record/text_format.hpp"
#include "support/content_fixture.hpp"

namespace loamridge {
namespace {

// Starts from the fixture sections, so a row keeps whatever fields are not overwritten here. The
// dialogue is replaced outright: 6 speakers of 60 lines of 80 characters give 28,800 characters of
// text.
void write_weighty_content(const testing::TempDir& dir) {
  Json sections = testing::fixture_sections();
  // Pad the rows to a realistic weight: each item carries a name, text and prices.
  for (auto& row : sections["items"]["items"]) {
    row["name"] = "A fine thing";
    row["desc"] = std::string(120, 'x');
    row["price"] = 35;
    row["category"] = "crop";
  }
  sections["dialogue"]["npcs"] = Json::object();
  for (int n = 0; n < 6; ++n) {
    Json lines = Json::array();
    for (int i = 0; i < 60; ++i) lines.push_back({{"id", printf_text("l%d", i)}, {"text", std::string(80, 'y')}});
    sections["dialogue"]["npcs"][printf_text("npc_%d", n)] = {{"lines", lines}};
  }
  testing::write_content(dir, sections, 60, 40);
}

void BM_LoadAll(benchmark::State& state) {
  testing::TempDir dir;
  write_weighty_content(dir);
  for (auto _ : state) {
    // A new database for each iteration makes every load start from nothing.
    ContentDb db(dir.path());
    benchmark::DoNotOptimize(db.load_all());
  }
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond);

// The baseline: the same 50 files read and parsed once each, as plain ordered JSON.
void BM_LoadAllBaselineParse(benchmark::State& state) {
  testing::TempDir dir;
  write_weighty_content(dir);
  // The paths are gathered before the loop, so the directory walk is not part of the baseline's
  // time.
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path() / "content")) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  for (auto _ : state) {
    for (const auto& path : files) {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text.str());
      benchmark::DoNotOptimize(parsed);
    }
  }
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_LoadAllBaselineParse)->Unit(benchmark::kMillisecond);

void BM_HashString(benchmark::State& state) {
  const std::string text = "spring|14|1|Pippo|mine floor 7";
  for (auto _ : state) benchmark::DoNotOptimize(hash_string(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_HashString);

void BM_RngNextFloat(benchmark::State& state) {
  // One generator serves the whole run, so each call draws the next number of the same sequence.
  Rng rng(42);
  for (auto _ : state) benchmark::DoNotOptimize(rng.next_float());
}
BENCHMARK(BM_RngNextFloat);

}  // namespace
}  // namespace loamridge
