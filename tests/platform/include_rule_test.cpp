// Layers only look down, and only the SDL layer talks to SDL, OpenAL, mpg123 and curl.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Lowest first: a folder may include itself and every folder before it.
constexpr std::array<std::string_view, 7> LAYER_ORDER = {"platform", "record", "sim", "world", "ui", "game", "app"};
// The one upward include: the feel table is a leaf the world's body reads.
constexpr std::string_view FEEL_TABLE = "ui/feel.hpp";

// Gives the position in LAYER_ORDER, so platform is 0 and app is 6. Folders that are not listed,
// such as telemetry and platform/sdl, have no rank and depend on the special cases in may_include.
std::optional<std::size_t> rank_of(std::string_view folder) {
  const auto it = std::find(LAYER_ORDER.begin(), LAYER_ORDER.end(), folder);
  if (it == LAYER_ORDER.end()) return std::nullopt;
  return static_cast<std::size_t>(it - LAYER_ORDER.begin());
}

// The folder a source or an include path belongs to: "platform/sdl" counts on its own.
std::string folder_of(std::string_view path) {
  // rfind from position 0 is a prefix test. It has to run before the cut at the first slash, which
  // would turn these paths into plain "platform".
  if (path.rfind("platform/sdl/", 0) == 0) return "platform/sdl";
  const auto slash = path.find('/');
  // Without a slash, find gives npos and substr returns the whole path, a name that has no rank.
  return std::string(path.substr(0, slash));
}

constexpr std::string_view ART_NAMES = "world/art_names.hpp";

// Decides one include by the first rule that matches, so the order of the tests matters. The same
// folder is allowed first, then come the exceptions, and the rank comparison is left for ordinary
// layers.
bool may_include(std::string_view source, std::string_view header) {
  const std::string from = folder_of(source);
  const std::string to = folder_of(header);
  if (from == to) return true;
  const bool feel_leaf = source == "ui/feel.hpp" || source == "ui/feel.cpp";
  // The feel table reads the skill icons from the art names, a leaf of constants.
  if (feel_leaf) return to == "platform" || to == "record" || (source == "ui/feel.cpp" && header == ART_NAMES);
  // The SDL and telemetry folders are settled before the rank lookup, because without a rank they
  // would be refused everywhere.
  if (to == "platform/sdl") return from == "app";
  if (from == "platform/sdl") return to == "platform";
  if (from == "telemetry") return to == "platform";
  if (to == "telemetry") return from == "game" || from == "app";
  if (from == "world" && header == FEEL_TABLE) return true;
  const auto from_rank = rank_of(from);
  const auto to_rank = rank_of(to);
  // Both folders need a rank, so an unknown folder may not even include platform. For sim (2)
  // including record (1), 1 <= 2 allows it; record including world (3) fails.
  return from_rank && to_rank && *to_rank <= *from_rank;
}

struct SourceFile {
  std::string rel;  // relative to src/
  std::filesystem::path path;
};

std::vector<SourceFile> sources() {
  const std::filesystem::path src = std::filesystem::path(LOAMRIDGE_SOURCE_DIR) / "src";
  std::vector<SourceFile> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    // The iterator also yields directories, which cannot be scanned.
    if (!entry.is_regular_file()) continue;
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".hpp" && ext != ".h") continue;
    // generic_string gives forward slashes on every platform, which the prefix and slash tests in
    // folder_of and the exact path comparisons rely on.
    out.push_back({entry.path().lexically_relative(src).generic_string(), entry.path()});
  }
  return out;
}

TEST(LayerRule, TheOrderAllowsOnlyDownwardIncludes) {
  struct Case {
    std::string_view source;
    std::string_view header;
    bool allowed;
  };
  const Case cases[] = {
      {"record/save.cpp", "platform/json.hpp", true},
      {"platform/node.hpp", "record/game_state.hpp", false},
      {"sim/farming.cpp", "record/map_data.hpp", true},
      {"record/farm_repair.cpp", "world/tile_queries.hpp", false},
      {"world/hero.hpp", "ui/feel.hpp", true},
      {"world/hero.hpp", "ui/hud.hpp", false},
      {"sim/energy.cpp", "ui/feel.hpp", false},
      {"ui/feel.hpp", "sim/skills.hpp", false},
      {"ui/feel.cpp", "record/json.hpp", true},
      {"game/game_controller.cpp", "telemetry/telemetry.hpp", true},
      {"ui/hud.cpp", "telemetry/telemetry.hpp", false},
      {"telemetry/telemetry.cpp", "platform/http.hpp", true},
      {"telemetry/telemetry.cpp", "record/game_state.hpp", false},
      {"app/main.cpp", "platform/sdl/sdl_shell.hpp", true},
      {"game/game_controller.cpp", "platform/sdl/sdl_canvas.hpp", false},
      {"platform/sdl/sdl_canvas.cpp", "record/json.hpp", false},
      {"game/use_chain.cpp", "world/world.hpp", true},
      {"unknown/x.cpp", "platform/log.hpp", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(may_include(c.source, c.header), c.allowed) << c.source << " -> " << c.header;
}

TEST(LayerRule, EverySourceIncludesOnlyItsOwnLayerAndThoseBelow) {
  // Captures a quoted path that starts with a folder. Angle-bracket includes and quoted names
  // without a folder do not match, so the rule is not applied to them.
  const std::regex local(R"re(^\s*#\s*include\s*"([a-z_]+/[^"]+)")re");
  std::vector<std::string> offenders;
  int scanned = 0;
  for (const SourceFile& file : sources()) {
    ++scanned;
    std::ifstream in(file.path);
    std::string line;
    std::smatch m;
    for (int n = 1; std::getline(in, line); ++n)
      if (std::regex_search(line, m, local) && !may_include(file.rel, m[1].str()))
        offenders.push_back(file.rel + ":" + std::to_string(n) + " includes " + m[1].str());
  }
  // A lower bound on the files read keeps the test from passing when the source folder turns out
  // empty.
  EXPECT_GT(scanned, 10);
  for (const std::string& o : offenders) ADD_FAILURE() << o;
}

TEST(LayerRule, NothingOutsideTheSdlLayerIncludesSystemMediaHeaders) {
  // Accepts quotes or angle brackets and matches only the start of the name, so SDL.h and
  // SDL_image.h are both caught by the first alternative.
  const std::regex banned(R"(^\s*#\s*include\s*[<"](SDL|SDL2/|AL/|al\.h|alc\.h|curl/|mpg123))");
  std::vector<std::string> offenders;
  int scanned = 0;
  for (const SourceFile& file : sources()) {
    if (folder_of(file.rel) == "platform/sdl") continue;
    ++scanned;
    std::ifstream in(file.path);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
      if (std::regex_search(line, banned)) offenders.push_back(file.rel + ":" + std::to_string(n));
  }
  EXPECT_GT(scanned, 10);
  for (const std::string& o : offenders) ADD_FAILURE() << o;
}

}  // namespace
