// The game itself, run as a reviewer would: `loamridge --screenshot FILE` under the dummy
// video driver writes a picture of its first frames and exits cleanly.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sdl/sdl_assets.hpp"
#include "support/temp_dir.hpp"

namespace loamridge {
namespace {

TEST(GameScreenshot, HeadlessRunWritesThePicture) {
  // Tests run in the build folder, beside the game.
  const auto game = std::filesystem::current_path() / "loamridge";
  if (!std::filesystem::exists(game)) GTEST_SKIP() << "the game is not built beside the tests";
  testing::TempDir dir;
  const auto shot = dir.path() / "shot.png";
  const std::string command = "SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null '" + game.string() + "' --data '" +
                              std::string(LOAMRIDGE_SOURCE_DIR) + "' --user-dir '" + (dir.path() / "user").string() +
                              "' --screenshot '" + shot.string() + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  auto img = load_image_file(shot);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, 960);
  EXPECT_EQ(img->height, 540);
}

std::string sh_quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

int exit_code(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The viewer's flags alone would change the player's own farm, so they need --map.
TEST(GameScreenshot, UnknownOptionsAnEmptyFileNameAndViewerFlagsWithoutAMapAreUsageErrors) {
  const auto game = std::filesystem::current_path() / "loamridge";
  if (!std::filesystem::exists(game)) GTEST_SKIP() << "the game is not built beside the tests";
  for (const std::string args : {"--screenshot", "--screenshot ''", "--bogus x", "--season winter", "--time 6:00 --tint 2a3355"})
    EXPECT_EQ(exit_code(sh_quoted(game) + " " + args + " >/dev/null 2>&1"), 2) << args;
}

// A viewer value the farm never meets is refused before any window opens, with what it takes.
TEST(GameScreenshot, ViewerValuesOutsideTheValleyAreUsageErrors) {
  const auto game = std::filesystem::current_path() / "loamridge";
  if (!std::filesystem::exists(game)) GTEST_SKIP() << "the game is not built beside the tests";
  testing::TempDir dir;
  struct Case {
    std::string args, said;
  };
  const std::vector<Case> cases = {
      {"--season banana", "--season takes spring, summer, fall or winter: banana"},
      {"--weather hail", "--weather takes sunny, rain or snow: hail"},
      {"--time abc", "--time takes an hour of the day from 6:00 to 26:00"},
      {"--time 17", "--time takes"},
      {"--time 5:59", "--time takes"},
      {"--time 26:01", "--time takes"},
      {"--time 12:60", "--time takes"},
      {"--time 12:5", "--time takes"},
      {"--time -1:00", "--time takes"},
      {"--tint 12345g", "--tint takes six hex digits"},
  };
  for (const auto& c : cases) {
    const auto log = dir.path() / "err.txt";
    EXPECT_EQ(exit_code(sh_quoted(game) + " --map farm " + c.args + " >/dev/null 2>" + sh_quoted(log)), 2) << c.args;
    std::ifstream in(log);
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(err.find(c.said), std::string::npos) << c.args << ": " << err;
  }
  // Each end of the day and every season and weather is a valley that can happen.
  const auto shot = dir.path() / "shot.png";
  for (const std::string args : {"--season fall --weather snow --time 6:00", "--season winter --weather rain --time 26:00",
                                 "--season summer --weather sunny --time 09:05 --tint 2a3355"}) {
    const std::string command = "SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null " + sh_quoted(game) + " --data " +
                                sh_quoted(LOAMRIDGE_SOURCE_DIR) + " --user-dir " + sh_quoted(dir.path() / "user") +
                                " --map farm " + args + " --screenshot " + sh_quoted(shot) + " >/dev/null 2>&1";
    EXPECT_EQ(exit_code(command), 0) << args;
  }
}

// A picture that cannot be written is a failed run with the reason, never a silent success.
TEST(GameScreenshot, UnwritableTargetsExitNonZeroWithTheReason) {
  const auto game = std::filesystem::current_path() / "loamridge";
  if (!std::filesystem::exists(game)) GTEST_SKIP() << "the game is not built beside the tests";
  testing::TempDir dir;
  struct Case {
    std::string prefix, target;
    std::vector<std::string> reasons;  // any one of them
  };
  std::vector<Case> cases = {
      {"", "/dev/full", {"No space left on device"}},
      {"", (dir.path() / "missing" / "shot.png").string(), {"No such file or directory"}},
      {"ulimit -f 1; ", (dir.path() / "big.png").string(), {"File too large"}},
  };
  // The tests run as root, who may write into any folder by its mode; the kernel's own folder
  // refuses even root, as writable or as a read-only mount.
  if (std::filesystem::is_directory("/sys"))
    cases.push_back({"", "/sys/shot.png", {"Permission denied", "Read-only file system"}});
  for (const auto& c : cases) {
    const auto log = dir.path() / "err.txt";
    const std::string command = c.prefix + "SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null " + sh_quoted(game) +
                                " --data " + sh_quoted(LOAMRIDGE_SOURCE_DIR) + " --user-dir " +
                                sh_quoted(dir.path() / "user") + " --screenshot " + sh_quoted(c.target) + " >/dev/null 2>" +
                                sh_quoted(log);
    EXPECT_EQ(exit_code("sh -c \"" + command + "\""), 1) << c.target;
    std::ifstream in(log);
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(err.find("screenshot could not be written"), std::string::npos) << err;
    EXPECT_TRUE(std::any_of(c.reasons.begin(), c.reasons.end(),
                            [&](const std::string& r) { return err.find(r) != std::string::npos; }))
        << err;
  }
}

// The saves and the shell share one user directory: --user-dir, else LOAMRIDGE_USER_DIR.
TEST(GameScreenshot, NewFarmSavesIntoTheOneUserDirectory) {
  const auto game = std::filesystem::current_path() / "loamridge";
  if (!std::filesystem::exists(game)) GTEST_SKIP() << "the game is not built beside the tests";
  testing::TempDir dir;
  const auto script = dir.path() / "new_farm.txt";
  std::ofstream(script) << "press enter\nwait 0.5\n";
  const auto run = [&](const std::string& extra) {
    return exit_code("SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null LOAMRIDGE_USER_DIR=" +
                     sh_quoted(dir.path() / "from_env") + " " + sh_quoted(game) + " --data " +
                     sh_quoted(LOAMRIDGE_SOURCE_DIR) + " --script " + sh_quoted(script) + extra + " >/dev/null 2>&1");
  };
  ASSERT_EQ(run(" --user-dir " + sh_quoted(dir.path() / "from_flag")), 0);
  EXPECT_FALSE(std::filesystem::is_empty(dir.path() / "from_flag"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "from_env"));
  ASSERT_EQ(run(""), 0);
  EXPECT_FALSE(std::filesystem::is_empty(dir.path() / "from_env"));
}

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A script that cannot be played stops before the window opens and names its line.
TEST(GameScreenshot, ABadScriptLineExitsTwoAndNamesTheLine) {
  const auto game = std::filesystem::current_path() / "loamridge";
  if (!std::filesystem::exists(game)) GTEST_SKIP() << "the game is not built beside the tests";
  testing::TempDir dir;
  const auto script = dir.path() / "bad.txt";
  std::ofstream(script) << "# a new farm\npress enter\nwait 0.5\npress banana\n";
  const auto shot = dir.path() / "shot.png";
  const auto log = dir.path() / "err.txt";
  EXPECT_EQ(exit_code("SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null " + sh_quoted(game) + " --data " +
                      sh_quoted(LOAMRIDGE_SOURCE_DIR) + " --user-dir " + sh_quoted(dir.path() / "user") + " --script " +
                      sh_quoted(script) + " --screenshot " + sh_quoted(shot) + " >/dev/null 2>" + sh_quoted(log)),
            2);
  EXPECT_NE(read_text(log).find("script line 4: unknown key 'banana'"), std::string::npos) << read_text(log);
  EXPECT_FALSE(std::filesystem::exists(shot));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "user") && !std::filesystem::is_empty(dir.path() / "user"))
      << "nothing was played, so nothing was saved";
}

// A played script writes its last frame: the title for an empty one, the farm after NEW FARM.
TEST(GameScreenshot, AScriptWithAScreenshotWritesItsLastFrame) {
  const auto game = std::filesystem::current_path() / "loamridge";
  if (!std::filesystem::exists(game)) GTEST_SKIP() << "the game is not built beside the tests";
  testing::TempDir dir;
  const auto run = [&](const std::string& name, const std::string& steps) {
    const auto script = dir.path() / (name + ".txt");
    std::ofstream(script) << steps;
    const auto shot = dir.path() / (name + ".png");
    EXPECT_EQ(exit_code("SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null " + sh_quoted(game) + " --data " +
                        sh_quoted(LOAMRIDGE_SOURCE_DIR) + " --user-dir " + sh_quoted(dir.path() / name) +
                        " --script " + sh_quoted(script) + " --screenshot " + sh_quoted(shot) + " >/dev/null 2>&1"),
              0)
        << name;
    return shot;
  };
  const auto title = run("title", "");
  const auto farm = run("farm", "press enter\nwait 0.5\n");
  auto a = load_image_file(title);
  auto b = load_image_file(farm);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->width, 960);
  EXPECT_EQ(b->height, 540);
  EXPECT_NE(read_text(title), read_text(farm)) << "the farm's frame is not the title's";
}

// Content that fails to load: the one logged line, an empty window, and a failed exit whether
// the game runs in real time or plays a script.
TEST(GameScreenshot, AContentFailureLogsItsLineKeepsTheWindowEmptyAndExitsOne) {
  const auto game = std::filesystem::current_path() / "loamridge";
  if (!std::filesystem::exists(game)) GTEST_SKIP() << "the game is not built beside the tests";
  testing::TempDir dir;
  // The shipped art and fonts beside a content folder with nothing in it.
  const auto data = dir.path() / "data";
  std::filesystem::create_directories(data / "content");
  std::filesystem::create_directory_symlink(std::filesystem::path(LOAMRIDGE_SOURCE_DIR) / "assets", data / "assets");
  const auto script = dir.path() / "empty.txt";
  std::ofstream(script) << "";
  for (const std::string mode : {"real time", "script"}) {
    const auto shot = dir.path() / (mode + ".png");
    const auto log = dir.path() / (mode + ".txt");
    const std::string extra = mode == "script" ? " --script " + sh_quoted(script) : "";
    EXPECT_EQ(exit_code("SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null " + sh_quoted(game) + " --data " + sh_quoted(data) +
                        " --user-dir " + sh_quoted(dir.path() / "user") + extra + " --screenshot " + sh_quoted(shot) +
                        " >/dev/null 2>" + sh_quoted(log)),
              1)
        << mode;
    const std::string err = read_text(log);
    EXPECT_NE(err.find("Loamridge Veldt content failed: missing "), std::string::npos) << mode << ": " << err;
    auto img = load_image_file(shot);
    ASSERT_NE(img, nullptr) << mode;
    bool one_colour = true;
    for (std::size_t i = 4; i < img->rgba.size() && one_colour; ++i) one_colour = img->rgba[i] == img->rgba[i % 4];
    EXPECT_TRUE(one_colour) << mode << ": nothing is drawn";
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "user") && !std::filesystem::is_empty(dir.path() / "user"))
        << mode << ": nothing is saved";
  }
}

}  // namespace
}  // namespace loamridge
