// Nodes that ride on the world: the onboarding arrow, the exit guides' arrow painter, the
// sniff's ring and wisps, the sleeping "z z z" and the weather over outdoor maps.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/json.hpp"
#include "platform/node.hpp"
#include "record/map_data.hpp"

namespace loamridge {

class GameState;
class HeroBody;
class World;

inline constexpr int GUIDE_OVERLAY_DEPTH = 3000;
inline constexpr int SCENT_OVERLAY_DEPTH = 2990;

// The seven points of the arrow pointing up, around its centre.
std::vector<Vec2> guide_arrow_points(Vec2 center, Vec2 direction, double scale = 1.0);
// 0.82 + 0.18 sin(2.8 t).
double guide_pulse(double t);

// One arrow marking an exit: its centre in map pixels and its direction.
struct ExitGuide {
  Vec2 center;
  Vec2 direction;
};
// The exit arrows of a map for a record (none without one).
std::vector<ExitGuide> exit_guides(std::string_view map_id, const MapData& map, const Json* record);

class GuideOverlay : public Node {
 public:
  GuideOverlay();
  static void draw_guide_arrow(Canvas& canvas, Vec2 center, Vec2 direction, double pulse);
  // An equal stage changes nothing.
  void set_stage(const Json& stage);
  const Json& stage() const { return _stage; }
  double clock() const { return _clock; }
  int redraws() const { return _redraws; }
  // Where the arrow stands now, when one shows.
  std::optional<Vec2> arrow_center() const;

 protected:
  void process(double dt) override;
  void draw(Canvas& canvas) override;

 private:
  Json _stage = Json::object();
  double _clock = 0.0;
  int _redraws = 0;
};

class ScentOverlay : public Node {
 public:
  ScentOverlay();
  void configure(GameState* game, World* world, const HeroBody* hero);
  void play_dig_burst(Vec2 at);
  static int wisp_count(double intensity);
  static Color wisp_tint(std::string_view trail_kind, double intensity);
  // The platform's monotonic clock unless a test sets its own.
  std::function<std::int64_t()> now_ms;
  // Clears an expired sniff from the live record; run every frame.
  void tick();
  void paint(Canvas& canvas);

 protected:
  void process(double dt) override;
  void draw(Canvas& canvas) override;

 private:
  std::int64_t now() const;
  GameState* _game = nullptr;
  World* _world = nullptr;
  const HeroBody* _hero = nullptr;
  std::optional<Vec2> _burst_at;
  std::int64_t _burst_end = 0;
};

class SleepFx : public Node {
 public:
  // Named "SleepFX_<id>"; placed by its owner on the sleeper's feet point.
  explicit SleepFx(std::string villager_id = {});
  std::string villager_id;
  double elapsed_ms = 0.0;

 protected:
  void process(double dt) override;
  void draw(Canvas& canvas) override;
};

class WeatherOverlay : public Node {
 public:
  WeatherOverlay();
  void configure(GameState* game, World* world);
  double elapsed = 0.0;
  void paint(Canvas& canvas, Vec2 size);

 protected:
  void process(double dt) override;
  void draw(Canvas& canvas) override;

 private:
  GameState* _game = nullptr;
  World* _world = nullptr;
};

}  // namespace loamridge
