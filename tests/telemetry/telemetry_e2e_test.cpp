// The real game under a real X server, reporting to a server on 127.0.0.1: a killed run is
// reported once at the next start, a clean close leaves nothing, and without a display
// nothing is sent at all.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/json.hpp"
#include "support/temp_dir.hpp"
#include "support/tiny_http_server.hpp"

namespace loamridge {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const fs::path candidate = fs::path(rest.substr(0, colon)) / name;
    if (fs::exists(candidate)) return candidate;
    if (colon == std::string::npos) break;
    rest = rest.substr(colon + 1);
  }
  return std::nullopt;
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The test binary made itself headless; the game decides for itself.
    unsetenv("SDL_VIDEODRIVER");
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    const int devnull = ::open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

template <typename Pred>
bool wait_for(Pred done, int max_ms) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(max_ms)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool exited_within(pid_t pid, int max_ms) {
  int status = 0;
  return wait_for([&] { return waitpid(pid, &status, WNOHANG) == pid; }, max_ms);
}

// Other errors the game logs are reported too; these tests count the dead runs.
std::vector<Json> watchdog_reports(testing::TinyServer& server) {
  std::vector<Json> out;
  for (const std::string& body : server.bodies()) {
    const Json report = Json::parse(body, nullptr, false);
    if (report.is_object() && report.value("kind", "") == "watchdog") out.push_back(report);
  }
  return out;
}

std::string read_all(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ReporterEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    game = fs::current_path() / "loamridge";
    if (!fs::exists(game)) GTEST_SKIP() << "the game is not built beside the tests";
    const auto xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "no Xvfb";
    data = dir.path() / "data";
    user = dir.path() / "user";
    fs::create_directories(data);
    fs::create_directories(user);
    fs::create_directory_symlink(fs::path(LOAMRIDGE_SOURCE_DIR) / "content", data / "content");
    fs::create_directory_symlink(fs::path(LOAMRIDGE_SOURCE_DIR) / "assets", data / "assets");
    // A display of our own, numbered by Xvfb itself.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xserver = fork();
    if (xserver == 0) {
      close(fds[0]);
      const int devnull = ::open("/dev/null", O_WRONLY);
      dup2(devnull, 2);
      const std::string fd = std::to_string(fds[1]);
      execl(xvfb->c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buf[16] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    ASSERT_GT(n, 0) << "Xvfb did not start";
    display = ":" + std::string(buf, static_cast<std::size_t>(n - (buf[n - 1] == '\n' ? 1 : 0)));
  }
  void TearDown() override {
    if (xserver > 0) {
      kill(xserver, SIGTERM);
      waitpid(xserver, nullptr, 0);
    }
  }
  void write_settings(const std::string& url, const std::string& version) {
    std::ofstream(data / "project.json") << Json{{"loamridge/telemetry/endpoint", url},
                                                 {"application/config/version", version}}
                                                .dump();
  }
  pid_t start_game(bool with_display) {
    std::vector<std::string> env = {"ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"};
    env.push_back(with_display ? "DISPLAY=" + display : "SDL_VIDEODRIVER=dummy");
    std::vector<std::string> argv = {game.string(), "--data", data.string(), "--user-dir", user.string()};
    if (!with_display) {
      argv.push_back("--screenshot");
      argv.push_back((dir.path() / "shot.png").string());
    }
    return spawn(argv, env);
  }

  testing::TempDir dir;
  fs::path game, data, user;
  pid_t xserver = -1;
  std::string display;
};

TEST_F(ReporterEndToEnd, AKilledRunIsReportedOnceAndACleanCloseLeavesNothing) {
  testing::TinyServer server("204 No Content", 0);
  const fs::path marker = user / "session.open";
  write_settings(server.url(), "e2e-old");
  pid_t run = start_game(true);
  ASSERT_TRUE(wait_for([&] { return fs::exists(marker); }, 60000)) << "the first run wrote no marker";
  kill(run, SIGKILL);
  waitpid(run, nullptr, 0);
  EXPECT_EQ(read_all(marker), "e2e-old");

  write_settings(server.url(), "e2e-new");
  run = start_game(true);
  ASSERT_TRUE(wait_for([&] { return !watchdog_reports(server).empty(); }, 60000)) << "no watchdog report arrived";
  EXPECT_TRUE(wait_for([&] { return read_all(marker) == "e2e-new"; }, 5000));
  kill(run, SIGTERM);
  ASSERT_TRUE(exited_within(run, 30000));
  EXPECT_FALSE(fs::exists(marker));
  const auto reports = watchdog_reports(server);
  ASSERT_EQ(reports.size(), 1u);
  const Json& report = reports[0];
  EXPECT_EQ(report["message"], "previous session ended without a clean shutdown \xE2\x80\x94 build e2e-old");
  EXPECT_EQ(report["version"], "e2e-new");

  // After the clean close the next start has nothing to report.
  run = start_game(true);
  ASSERT_TRUE(wait_for([&] { return fs::exists(marker); }, 60000));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(run, SIGTERM);
  ASSERT_TRUE(exited_within(run, 30000));
  EXPECT_EQ(watchdog_reports(server).size(), 1u);
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(ReporterEndToEnd, WithoutADisplayNothingIsSentAndTheMarkerStays) {
  testing::TinyServer server("204 No Content", 0);
  write_settings(server.url(), "e2e");
  std::ofstream(user / "session.open") << "older";
  const pid_t run = start_game(false);
  ASSERT_TRUE(exited_within(run, 60000));
  EXPECT_EQ(read_all(user / "session.open"), "older");
  EXPECT_TRUE(server.bodies().empty());
}

}  // namespace
}  // namespace loamridge
