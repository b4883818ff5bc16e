// The fuzzer's committed seeds are what the generator writes today, and every one of them is
// a record the game accepts (a refused seed would only fuzz the refusal).
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/storage.hpp"
#include "record/game_state.hpp"
#include "record/save.hpp"
#include "support/game_fixture.hpp"
#include "support/temp_dir.hpp"

namespace loamridge {
namespace {

// Reads in binary mode so that no byte is changed. A file that cannot be opened gives an empty
// string, which then shows up as a mismatch.
std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzSeeds, CommittedSeedsMatchTheGeneratorAndAllLoad) {
  // The generator is looked for in the working directory, so the result depends on where the tests
  // are started.
  const auto tool = std::filesystem::current_path() / "fuzz_seeds";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "the seed generator is not built beside the tests";
  testing::TempDir dir;
  // The quotes keep a path with spaces as one argument. Without a successful run there is nothing
  // to compare, hence the assert.
  ASSERT_EQ(std::system(("'" + tool.string() + "' '" + dir.path().string() + "'").c_str()), 0);

  const std::filesystem::path committed = std::filesystem::path(LOAMRIDGE_SOURCE_DIR) / "fuzz";
  // Compared inside EXPECT_TRUE so that a failure prints the hint and not the raw bytes.
  EXPECT_TRUE(slurp(dir.path() / "record.dict") == slurp(committed / "record.dict")) << "rerun: fuzz_seeds fuzz";
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "corpus" / "record")) {
    ++seeds;
    const auto name = entry.path().filename();
    const std::string bytes = slurp(entry.path());
    EXPECT_TRUE(bytes == slurp(committed / "corpus" / "record" / name)) << name << ": rerun: fuzz_seeds fuzz";
    GameState state(testing::shipped_content(), std::make_shared<MemoryStorage>());
    // Files ending in .code hold text for import; all others are whole save files and must go
    // through storage to be loaded.
    if (entry.path().extension() == ".code") {
      EXPECT_TRUE(state.import_base64(bytes).contains("state")) << name;
    } else {
      auto disk = std::make_shared<MemoryStorage>();
      disk->put(std::string(SAVE_MAIN_FILE), bytes);
      GameState loaded(testing::shipped_content(), disk);
      EXPECT_FALSE(loaded.load_game().empty()) << name;
    }
  }
  // The loop finds seeds that are absent or differ; the equal count also finds committed ones that
  // are no longer generated.
  EXPECT_EQ(seeds, static_cast<int>(std::distance(std::filesystem::directory_iterator(committed / "corpus" / "record"),
                                                  std::filesystem::directory_iterator())));
}

}  // namespace
}  // namespace loamridge
