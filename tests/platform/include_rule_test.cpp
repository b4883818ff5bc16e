// Only the SDL layer talks to SDL, OpenAL, mpg123 and curl: no other source includes them.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(LayerRule, NothingOutsideTheSdlLayerIncludesSystemMediaHeaders) {
  const std::filesystem::path src = std::filesystem::path(LOAMRIDGE_SOURCE_DIR) / "src";
  const std::filesystem::path layer = src / "platform" / "sdl";
  const std::regex banned(R"(^\s*#\s*include\s*[<"](SDL|SDL2/|AL/|al\.h|alc\.h|curl/|mpg123))");
  std::vector<std::string> offenders;
  int scanned = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".hpp" && ext != ".h") continue;
    const auto rel = entry.path().lexically_relative(layer);
    if (!rel.empty() && *rel.begin() != "..") continue;  // inside the layer
    ++scanned;
    std::ifstream in(entry.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
      if (std::regex_search(line, banned)) offenders.push_back(entry.path().string() + ":" + std::to_string(n));
  }
  EXPECT_GT(scanned, 10);
  EXPECT_TRUE(offenders.empty()) << offenders.front();
}

}  // namespace
