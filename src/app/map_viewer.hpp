// A look at one map of the valley, for reviewers and screenshots: the saved game in the user
// folder when one loads (else a new one), the world on the asked map, the hero at "start"
// and a camera that follows him inside the map.
#pragma once

#include <cctype>
#include <memory>
#include <optional>
#include <string>

#include "platform/camera.hpp"
#include "platform/log.hpp"
#include "platform/node.hpp"
#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/rules.hpp"
#include "world/hero.hpp"
#include "world/overlays.hpp"
#include "world/world.hpp"

namespace loamridge {

struct MapViewerOptions {
  std::string map;
  std::string season;   // empty: as the game has it
  std::string time;     // "H:MM"; empty: as the game has it
  std::string weather;  // empty: as the game has it
  std::string tint;     // "RRGGBB"; empty: none
};

// A tint text "RRGGBB" (or "#RRGGBB"); nothing when it is not six hex digits.
inline std::optional<Color> parse_viewer_tint(std::string_view text) {
  if (!text.empty() && text[0] == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return Color::from_hex(text);
}

class MapViewer : public Node {
 public:
  MapViewer(const ContentDb& content, const std::filesystem::path& user_dir)
      : Node("MapViewer"), _game(content, std::make_shared<FileStorage>(user_dir)) {
    if (_game.load_game().empty()) _game.new_game();
    world = make_child<World>();
    world->configure(&content, &_game);
    hero = make_child<HeroNode>();
    hero->set_world(&world->world_map());
    camera = hero->make_child<Camera2D>("Camera");
    camera->make_current();
    guide = world->make_child<GuideOverlay>();
    scent = world->make_child<ScentOverlay>();
    scent->configure(&_game, world, &hero->body);
    auto* atmosphere = make_child<CanvasLayer>("Atmosphere", 5);
    weather = atmosphere->make_child<WeatherOverlay>();
    weather->configure(&_game, world);
  }

  // False (with a logged line) when the map does not load.
  bool show(const MapViewerOptions& options) {
    Json& record = _game.data;
    if (!options.season.empty()) record["season"] = options.season;
    if (!options.weather.empty()) record["weather"] = options.weather;
    if (!options.time.empty()) record["run"]["time_min"] = Rules::time_to_min(options.time);
    if (!world->load_map(options.map)) return false;
    if (const auto tint = parse_viewer_tint(options.tint)) make_child<CanvasTint>("DaylightTint", *tint);
    const auto [w, h] = world->map_size_pixels();
    camera->set_limits({0, 0, static_cast<double>(w), static_cast<double>(h)});
    hero->set_spawn(world->start_position());
    return true;
  }

  GameState& game() { return _game; }
  World* world = nullptr;
  HeroNode* hero = nullptr;
  Camera2D* camera = nullptr;
  GuideOverlay* guide = nullptr;
  ScentOverlay* scent = nullptr;
  WeatherOverlay* weather = nullptr;

 private:
  GameState _game;
};

}  // namespace loamridge
