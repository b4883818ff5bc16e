// Entry point: read the command line, open the window and run the game controller, either
// in real time or, with --script, at a fixed step through the played steps.
#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "game/game_controller.hpp"
#include "game/play_script.hpp"
#include "platform/geometry.hpp"
#include "platform/log.hpp"
#include "platform/sdl/sdl_shell.hpp"
#include "platform/storage.hpp"
#include "platform/system.hpp"
#include "record/calendar.hpp"
#include "record/clock.hpp"
#include "record/content_db.hpp"
#include "telemetry/telemetry.hpp"

namespace {

// A tint text "RRGGBB" (or "#RRGGBB"); nothing when it is not six hex digits.
std::optional<loamridge::Color> parse_viewer_tint(std::string_view text) {
  if (!text.empty() && text[0] == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return loamridge::Color::from_hex(text);
}

// What is wrong with a viewer flag's value, or nothing when the farm can take it; a viewer
// given a season or an hour the rules never meet would show a valley that cannot happen.
std::string viewer_value_error(const std::string& key, std::string_view value) {
  if (key == "tint")
    return parse_viewer_tint(value) ? "" : "--tint takes six hex digits, such as 2a3355";
  if (key == "season") {
    for (const auto season : loamridge::Calendar::SEASONS)
      if (value == season) return "";
    return "--season takes spring, summer, fall or winter";
  }
  if (key == "weather")
    return value == "sunny" || value == "rain" || value == "snow" ? "" : "--weather takes sunny, rain or snow";
  const std::string_view hint = "--time takes an hour of the day from 6:00 to 26:00, such as 17:30";
  const auto colon = value.find(':');
  const std::string_view hours = value.substr(0, colon);
  const std::string_view minutes = colon == std::string_view::npos ? std::string_view() : value.substr(colon + 1);
  const auto digits = [](std::string_view t) {
    return !t.empty() && t.size() <= 2 &&
           std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
  };
  if (!digits(hours) || !digits(minutes) || minutes.size() != 2) return std::string(hint);
  const int total = std::stoi(std::string(hours)) * 60 + std::stoi(std::string(minutes));
  if (std::stoi(std::string(minutes)) > 59 || total < loamridge::Clock::DAY_START_MIN || total > loamridge::Clock::DAY_END_MIN)
    return std::string(hint);
  return "";
}

void usage(std::FILE* to) {
  std::fprintf(to,
               "usage: loamridge [--data DIR] [--user-dir DIR] [--screenshot FILE] [--script FILE]\n"
               "                 [--map ID [--season S] [--time H:MM] [--weather W] [--tint RRGGBB]]\n"
               "  --data DIR         the folder holding content/ and assets/\n"
               "  --user-dir DIR     where the saved game lives (else $LOAMRIDGE_USER_DIR)\n"
               "  --screenshot FILE  write the last frame as a PNG and exit\n"
               "  --script FILE      play the steps in FILE at a fixed 1/60 s step, then exit\n"
               "  --map ID           developer start on that map: no title, nothing saved\n");
}

bool read_file(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // The content is parsed on several threads, and glibc grows a thread's heap a page at a time,
  // each step a system call the other threads queue behind; growing it 4 MiB at a time halves the parse.
  mallopt(M_TOP_PAD, 4 << 20);
#endif
  using namespace loamridge;
  ShellOptions options;
  std::filesystem::path script_path;
  ControllerOptions controller;
  Json dev = Json::object();
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    const auto is = [&](const char* name) { return std::strcmp(argv[i], name) == 0 && has_value; };
    if (is("--data")) {
      options.data_root = argv[++i];
    } else if (is("--user-dir")) {
      options.user_dir = argv[++i];
    } else if (is("--screenshot")) {
      options.screenshot = argv[++i];
      if (options.screenshot.empty()) {
        std::fprintf(stderr, "loamridge: --screenshot needs a file name\n");
        usage(stderr);
        return 2;
      }
    } else if (is("--script")) {
      script_path = argv[++i];
    } else if (is("--map")) {
      controller.dev_map = argv[++i];
    } else if (is("--season") || is("--time") || is("--weather") || is("--tint")) {
      const std::string key = argv[i] + 2;
      dev[key] = argv[++i];
      if (const std::string error = viewer_value_error(key, argv[i]); !error.empty()) {
        std::fprintf(stderr, "loamridge: %s: %s\n", error.c_str(), argv[i]);
        return 2;
      }
    } else if (std::strcmp(argv[i], "--help") == 0) {
      usage(stdout);
      return 0;
    } else {
      std::fprintf(stderr, "loamridge: unknown option or missing value: %s\n", argv[i]);
      usage(stderr);
      return 2;
    }
  }
  // Without --map these would change the player's own farm, and the next save would keep them.
  if (!dev.empty() && controller.dev_map.empty()) {
    std::fprintf(stderr, "loamridge: --season, --time, --weather and --tint go with --map\n");
    usage(stderr);
    return 2;
  }
  if (options.data_root.empty()) options.data_root = default_data_root(argv[0]);
  // Past a file-size limit a write should fail and be reported, not kill the process.
  std::signal(SIGXFSZ, SIG_IGN);
  if (!options.user_dir.empty()) set_user_data_dir(options.user_dir);

  ParsedScript script;
  const bool scripted = !script_path.empty();
  if (scripted) {
    std::string text;
    if (!read_file(script_path, text)) {
      std::fprintf(stderr, "loamridge: the script %s could not be read\n", script_path.string().c_str());
      return 2;
    }
    script = parse_play_script(text);
    if (!script.ok()) {
      std::fprintf(stderr, "%s\n", script.error.c_str());
      return 2;
    }
    // The shell's own screenshot would stop at the first frame; the script decides here.
  }
  const std::filesystem::path screenshot = options.screenshot;
  if (scripted) options.screenshot.clear();
  if (scripted && !screenshot.empty()) options.screenshot = screenshot;  // a hidden window, offscreen when needed

  controller.data_root = options.data_root;
  SdlShell shell(options);
  if (!shell.init()) return 1;
  // First under the root, so it hears every error the game's own start-up logs.
  shell.tree().root().make_child<Telemetry>();
  auto* game = shell.tree().root().make_child<GameController>(std::move(controller));
  if (!dev.empty()) game->set_meta("dev_start", dev);
  if (game->game() && !dev.empty()) game->apply_dev_start(dev);

  if (!scripted) {
    const bool content_failed = game->content_failed();  // a screenshot run ends with the tree gone
    const int code = shell.run();
    return content_failed ? 1 : code;
  }

  std::int64_t frames = 0;
  set_monotonic_source([&frames] { return static_cast<std::int64_t>(frames * 1000 / 60); });
  bool quit = false;
  StepSink sink;
  sink.input = [&](InputEvent& e) { shell.tree().dispatch_input(e); };
  sink.notify = [&](AppNotification n) { shell.tree().notify(n); };
  sink.frame = [&] {
    if (quit) return;
    ++frames;
    quit = !shell.run_frame(PLAY_STEP);
  };
  int code = 0;
  sink.shot = [&](const std::string& file) {
    if (!shell.save_screenshot(file)) code = 1;
  };
  sink.frame();  // the first frame, title open
  play_steps(script.steps, sink);
  if (!screenshot.empty() && !shell.save_screenshot(screenshot)) code = 1;
  set_monotonic_source(nullptr);
  return game->content_failed() ? 1 : code;
}
