// Entry point: load and check the content, then open the window and run the frame loop.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/map_viewer.hpp"
#include "app/placeholder.hpp"
#include "platform/log.hpp"
#include "platform/sdl/sdl_shell.hpp"
#include "record/content_db.hpp"

namespace {

void usage(std::FILE* to) {
  std::fprintf(to,
               "usage: loamridge [--data DIR] [--user-dir DIR] [--screenshot FILE]\n"
               "                 [--map ID [--season S] [--time H:MM] [--weather W] [--tint RRGGBB]]\n"
               "  --data DIR         the folder holding content/ and assets/\n"
               "  --user-dir DIR     where the saved game lives\n"
               "  --screenshot FILE  draw the first frames, write the last as a PNG and exit\n"
               "  --map ID           show one map with the hero at its start (the saved game, or a new one)\n"
               "  --season, --time, --weather, --tint  how the map is shown\n");
}

}  // namespace

int main(int argc, char** argv) {
  loamridge::ShellOptions options;
  loamridge::MapViewerOptions viewer;
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--data") == 0 && has_value) {
      options.data_root = argv[++i];
    } else if (std::strcmp(argv[i], "--user-dir") == 0 && has_value) {
      options.user_dir = argv[++i];
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && has_value) {
      options.screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--map") == 0 && has_value) {
      viewer.map = argv[++i];
    } else if (std::strcmp(argv[i], "--season") == 0 && has_value) {
      viewer.season = argv[++i];
    } else if (std::strcmp(argv[i], "--time") == 0 && has_value) {
      viewer.time = argv[++i];
    } else if (std::strcmp(argv[i], "--weather") == 0 && has_value) {
      viewer.weather = argv[++i];
    } else if (std::strcmp(argv[i], "--tint") == 0 && has_value) {
      viewer.tint = argv[++i];
      if (!loamridge::parse_viewer_tint(viewer.tint)) {
        std::fprintf(stderr, "loamridge: --tint takes six hex digits, such as 2a3355: %s\n", argv[i]);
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
  if (options.data_root.empty()) options.data_root = loamridge::default_data_root(argv[0]);

  loamridge::ContentDb content(options.data_root);
  const bool content_ok = content.load_all();
  // Bad content builds nothing: the window opens and stays empty, and the run fails.
  if (!content_ok) loamridge::Log::error("Loamridge Veldt content failed: " + content.error_summary());

  loamridge::SdlShell shell(options);
  if (!shell.init()) return 1;
  if (content_ok && !viewer.map.empty()) {
    auto* view = shell.tree().root().make_child<loamridge::MapViewer>(content, shell.user_data_dir());
    if (!view->show(viewer)) {
      std::fprintf(stderr, "loamridge: no map '%s'\n", viewer.map.c_str());
      return 2;
    }
  } else if (content_ok) {
    shell.tree().root().make_child<loamridge::PlaceholderFrame>();
  }
  const int code = shell.run();
  return content_ok ? code : 1;
}
