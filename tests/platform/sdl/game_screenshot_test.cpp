// The game itself, run as a reviewer would: `loamridge --screenshot FILE` under the dummy
// video driver writes a picture of its first frames and exits cleanly.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

TEST(GameScreenshot, UnknownOptionsAreRefusedWithUsage) {
  const auto game = std::filesystem::current_path() / "loamridge";
  if (!std::filesystem::exists(game)) GTEST_SKIP() << "the game is not built beside the tests";
  const std::string command = "'" + game.string() + "' --screenshot >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace loamridge
