/*
 * Draws the animated hints laid over the map: exit and target arrows, the scent trail with its dig
 * burst, a sleeper's floating text, and weather. In the overlay nodes, process moves time or state
 * on and draw turns the current state into shapes. Scent and weather draw nothing until configure
 * has supplied the game and world, and both read the live record at each paint instead of keeping
 * a copy. Exit arrows are worked out afresh on each draw from the map's warps and the record.
 * Positions are in pixels, with 32 to a tile.
 */
#include "world/overlays.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/system.hpp"
#include "record/game_state.hpp"
#include "ui/feel.hpp"
#include "world/hero.hpp"
#include "world/world.hpp"

namespace loamridge {

namespace {

constexpr Color PAPER = hex("#f6ecd4");
constexpr Color GOLD = hex("#f7c95e");
constexpr Color DECOY_TEAL = hex("#62d0d0");
constexpr Color EARTH = hex("#8b5637");
constexpr Color PAW = hex("#eaaa3f");

// A null game counts as full motion, so callers may ask before configure has run.
bool reduced_motion_of(const GameState* game) {
  return game && json::truthy(json::at(json::at(game->data, "settings"), "reduced_motion"));
}

}  // namespace

// ---- arrows ----

std::vector<Vec2> guide_arrow_points(Vec2 center, Vec2 direction, double scale) {
  static constexpr double UP[7][2] = {{0, -10}, {8, -2}, {3, -2}, {3, 9}, {-3, 9}, {-3, -2}, {-8, -2}};
  // The outline points up and y grows downward, so the angle is measured clockwise from up.
  // Direction {1, 0} gives a quarter turn, c = 0 and s = 1, which carries the tip {0, -10} to {10,
  // 0}. A zero direction leaves the arrow pointing up.
  const double a = (direction.x == 0 && direction.y == 0) ? 0.0 : std::atan2(direction.x, -direction.y);
  const double c = std::cos(a), s = std::sin(a);
  std::vector<Vec2> out;
  for (const auto& p : UP) {
    const double x = p[0] * scale, y = p[1] * scale;
    out.push_back({center.x + x * c - y * s, center.y + x * s + y * c});
  }
  return out;
}

// Swings between 0.64 and 1.0 and is used directly as alpha, so an arrow dims but never vanishes.
// With t in seconds, one cycle takes about 2.2.
double guide_pulse(double t) { return 0.82 + 0.18 * std::sin(2.8 * t); }

void GuideOverlay::draw_guide_arrow(Canvas& canvas, Vec2 center, Vec2 direction, double pulse) {
  const auto a = static_cast<float>(pulse);
  // The larger dark shape has to go down first: the gold one covers its middle and leaves a rim.
  canvas.draw_polygon(guide_arrow_points(center, direction, 1.22), Color(0.17f, 0.13f, 0.12f, a));
  canvas.draw_polygon(guide_arrow_points(center, direction), Color(0.92f, 0.67f, 0.25f, a));
}

std::vector<ExitGuide> exit_guides(std::string_view map_id, const MapData& map, const Json* record) {
  std::vector<ExitGuide> out;
  if (!record) return out;
  const Json& flags = json::at(*record, "flags");
  const bool first_morning = json::get_int(*record, "year", 0) == 1 && json::get_str(*record, "season") == "spring" &&
                             json::get_int(*record, "day", 0) == 1;
  // On the very first day no exit is marked until the flag for a watered crop is set.
  if (first_morning && !json::truthy(json::at(flags, "first_watered_crop"))) return out;
  // Kept as written: groups follow list order, so A, C, B along an edge makes {A, B} and {C}.
  std::vector<std::vector<const MapWarp*>> groups;
  // Neighbouring warps to the same destination are gathered so that a wide exit gets one arrow.
  // The groups hold pointers into map.warps, which stays unchanged throughout.
  for (const MapWarp& w : map.warps) {
    bool joined = false;
    for (auto& g : groups) {
      if (g.front()->to != w.to) continue;
      const bool touches = std::any_of(g.begin(), g.end(), [&](const MapWarp* o) {
        // A distance of exactly 1 means sharing a side; diagonal tiles do not join, nor do two
        // warps on the same tile.
        return std::abs(o->x - w.x) + std::abs(o->y - w.y) == 1;
      });
      if (touches) {
        g.push_back(&w);
        joined = true;
        break;
      }
    }
    if (!joined) groups.push_back({&w});
  }
  const bool outdoor = map_id == "farm" || map_id == "town" || map_id == "forest";
  for (const auto& g : groups) {
    // Takes the middle member in list order, the earlier of two when the count is even: index 1 of
    // 3, index 1 of 4. A group is created with one warp in it, so size() - 1 cannot wrap.
    const MapWarp& rep = *g[(g.size() - 1) / 2];
    TilePos tile{rep.x, rep.y};
    Vec2 dir;
    if (map_id == "farm" && (rep.to == "greenhouse" || rep.to == "coop")) {
      // A building that is still locked gets no arrow. For an unlocked one the arrow moves to its
      // door anchor, or stays on the warp tile if the map has no such anchor.
      if (!building_unlocked(rep.to, record)) continue;
      if (const MapAnchor* door = map.find_anchor(rep.to + "_door")) tile = {static_cast<int>(door->x), static_cast<int>(door->y)};
      dir = {0, -1};
    } else if (tile.x <= 1) {
      // The edge tests run left, right, top, bottom and the first match wins, so a warp in the top
      // left corner points left. Each edge is two tiles deep.
      dir = {-1, 0};
    } else if (tile.x >= map.w - 2) {
      dir = {1, 0};
    } else if (tile.y <= 1) {
      dir = {0, -1};
    } else if (tile.y >= map.h - 2) {
      dir = {0, 1};
    } else if (rep.presentation == "exterior_door") {
      dir = {0, outdoor ? -1.0 : 1.0};
    } else if (!outdoor) {
      dir = {0, 1};
    } else {
      // Outdoors, a warp away from the edges that is not an exterior door has no clear direction,
      // so it is left unmarked.
      continue;
    }
    // Lifts an arrow off the bottom row after its direction is settled, so the shift cannot alter
    // the edge test. On a map 20 tiles high, y = 19 becomes 17 outdoors and 18 indoors.
    if (tile.y >= map.h - 1) tile.y -= outdoor ? 2 : 1;
    out.push_back({{(tile.x + 0.5) * 32, (tile.y + 0.5) * 32}, dir});
  }
  return out;
}

void World::_draw_exit_guides(Canvas& target) {
  const double pulse = guide_pulse(_clock);
  for (const ExitGuide& g : exit_guides(map_id(), map_data(), record()))
    GuideOverlay::draw_guide_arrow(target, g.center, g.direction, pulse);
}

GuideOverlay::GuideOverlay() : Node("GuideOverlay") {
  // Its depth is absolute, not below the world it rides on.
  set_z_relative(false);
  set_z_index(GUIDE_OVERLAY_DEPTH);
}

void GuideOverlay::set_stage(const Json& stage) {
  // Anything but an object becomes an empty stage, which is how the arrow is turned off.
  const Json next = stage.is_object() ? stage : Json::object();
  // Setting an equal stage again is free: it does not count as a redraw.
  if (next == _stage) return;
  _stage = next;
  ++_redraws;
}

std::optional<Vec2> GuideOverlay::arrow_center() const {
  if (_stage.empty()) return std::nullopt;
  const Json& target = json::at(_stage, "target");
  const double x = json::get_num(target, "x", -1);
  const double y = json::get_num(target, "y", -1);
  // A missing x reads as -1, so a stage without a target shows no arrow.
  if (x < 0) return std::nullopt;
  const double bob = std::round(2 * std::sin(2.8 * _clock));
  // Centres the arrow one tile below the target, pointing up at it. Target (4, 5) gives x = 144
  // and y = 208, plus a bob rounded to whole pixels between -2 and 2.
  return Vec2{(x + 0.5) * 32, (y + 1.5) * 32 + bob};
}

void GuideOverlay::process(double dt) {
  // The clock stands still while there is no stage, so the bob and pulse resume where they
  // stopped.
  if (_stage.empty()) return;
  _clock += dt;
  ++_redraws;
}

void GuideOverlay::draw(Canvas& canvas) {
  if (const auto c = arrow_center()) draw_guide_arrow(canvas, *c, {0, -1}, guide_pulse(_clock));
}

// ---- scent ----

ScentOverlay::ScentOverlay() : Node("ScentOverlay") {
  set_z_relative(false);
  set_z_index(SCENT_OVERLAY_DEPTH);
}

void ScentOverlay::configure(GameState* game, World* world, const HeroBody* hero) {
  // These pointers are read again at every paint, so the objects must stay alive as long as the
  // overlay is drawn.
  _game = game;
  _world = world;
  _hero = hero;
}

// A now_ms callback, when set, replaces the monotonic clock. The sniff's until_ms is compared with
// this value, so it has to be written on the same clock.
std::int64_t ScentOverlay::now() const { return now_ms ? now_ms() : monotonic_ms(); }

void ScentOverlay::play_dig_burst(Vec2 at) {
  // There is one burst slot: a second dig restarts the animation at the new place.
  _burst_at = at;
  _burst_end = now() + Feel::SCENT_DIG_BURST_MS;
}

int ScentOverlay::wisp_count(double intensity) {
  // No intensity still shows two wisps. Above zero the count runs from 3 to 8; 0.5 rounds 2.5 up
  // to 3 and gives 6.
  if (intensity <= 0) return 2;
  return 3 + static_cast<int>(std::round(5 * std::clamp(intensity, 0.0, 1.0)));
}

Color ScentOverlay::wisp_tint(std::string_view trail_kind, double intensity) {
  // A decoy keeps its own colour at any intensity, so this test comes before the strength test.
  if (trail_kind == "decoy") return DECOY_TEAL;
  return intensity >= 0.55 ? GOLD : PAPER;
}

void ScentOverlay::tick() {
  if (!_game) return;
  Json& run = _game->data["run"];
  if (!run.is_object()) return;
  auto it = run.find("sniff");
  if (it == run.end() || !it->is_object()) return;
  // The one drawing node that writes the record: an expired sniff is cleared from it.
  if (now() >= json::get_num(*it, "until_ms", 0)) *it = nullptr;
}

void ScentOverlay::process(double) { tick(); }

void ScentOverlay::draw(Canvas& canvas) { paint(canvas); }

void ScentOverlay::paint(Canvas& canvas) {
  if (!_game || !_world || !_hero) return;
  const std::int64_t t = now();
  const double ms = static_cast<double>(t);
  const Json& sniff = json::at(json::at(_game->data, "run"), "sniff");
  // Tests the time again, so an expired sniff is not drawn even if tick has yet to clear it.
  if (sniff.is_object() && t < json::get_num(sniff, "until_ms", 0)) {
    const Vec2 p{_hero->position.x, _hero->position.y};
    const double i = std::clamp(json::get_num(sniff, "intensity", 0), 0.0, 1.0);
    const Vec2 d{json::get_num(sniff, "dx", 0), json::get_num(sniff, "dy", 0)};
    const bool still = reduced_motion_of(_game);
    const double pulse = still ? 1.0 : 0.9 + 0.1 * std::sin(ms / 160);
    // Stronger scent widens the ring: with pulse 1 the radius goes from 35.2 pixels at intensity 0
    // to 49.6 at 1.
    const double r = 32 * (1.1 + 0.45 * i) * pulse;
    canvas.draw_arc(p, r, 0, 2 * std::numbers::pi, 36, GOLD.with_alpha(static_cast<float>(0.2 + 0.22 * i)), 2);
    const Vec2 axes[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const Vec2 a : axes) canvas.draw_line(p + a * (r - 3), p + a * (r + 3), PAPER.with_alpha(0.55f), 2);
    // With almost no direction there is no trail to point along, so only the ring and its four
    // ticks appear.
    if (d.x * d.x + d.y * d.y > 0.0001) {
      const int n = wisp_count(i);
      const double reach = 32 * (1.5 + 2 * i);
      const std::string kind = json::get_str(sniff, "trail_kind", "true");
      const Color tint = wisp_tint(kind, i);
      for (int k = 0; k < n; ++k) {
        // Phase is how far a wisp has travelled along the trail. In motion the wisps are spaced
        // 1/n apart and repeat every 900 ms; with reduced motion they stand at fixed points, a
        // quarter, half and three quarters of the way for n = 3.
        double phase = still ? static_cast<double>(k + 1) / (n + 1) : ms / 900 + static_cast<double>(k) / n;
        phase -= std::floor(phase);
        const double sway = still ? 32 * 0.08 * std::sin(1.7 * k) : 32 * 0.12 * std::sin(ms / 220 + 1.7 * k);
        // Starts 14 pixels out from the hero, moves along d, sways at right angles to it, and sits
        // 10 pixels higher. The trail's length also scales with the length of d, which is not
        // normalised here.
        const Vec2 at = p + d * (phase * reach + 14) + Vec2{-d.y, d.x} * sway + Vec2{0, -10};
        const double o = (0.25 + 0.55 * i) * (1 - 0.8 * phase);
        const double s = 2 + i;
        canvas.draw_circle(at, s, tint.with_alpha(static_cast<float>(o)));
        canvas.draw_circle(at + Vec2{-2, -3}, 0.55 * s, tint.with_alpha(static_cast<float>(0.72 * o)));
        canvas.draw_line(at + Vec2{1, 1}, at + Vec2{3, 5}, tint.with_alpha(static_cast<float>(0.58 * o)), 1);
      }
    }
  }
  // Stands apart from the sniff, so a burst plays out even after the sniff is cleared. Its end
  // time stops it, not a reset of _burst_at.
  if (_burst_at && t < _burst_end) {
    const double p = std::clamp(1 - static_cast<double>(_burst_end - t) / Feel::SCENT_DIG_BURST_MS, 0.0, 1.0);
    const Vec2 c = *_burst_at + Vec2{0, -5};
    canvas.draw_arc(c, 6 + 24 * p, 0, 2 * std::numbers::pi, 24, PAW.with_alpha(static_cast<float>(0.85 * (1 - p))), 3);
    for (int k = 0; k < 8; ++k) {
      const double a = -0.9 * std::numbers::pi + k * 1.8 * std::numbers::pi / 7;
      // The eight specks fan out over 324 degrees, and the p * p term makes them drop faster as
      // the burst ages.
      const Vec2 at = c + Vec2{std::cos(a), std::sin(a)} * (8 + 25 * p) + Vec2{0, 8 * p * p};
      canvas.draw_rect({at.x - 2, at.y - 2, 4, 4}, (k % 2 == 0 ? EARTH : GOLD).with_alpha(static_cast<float>(1 - p)));
    }
  }
}

// ---- sleeping marker ----

SleepFx::SleepFx(std::string id) : Node("SleepFX_" + id), villager_id(std::move(id)) {}

void SleepFx::process(double dt) {
  elapsed_ms = std::fmod(elapsed_ms + dt * 1000, Feel::SLEEP_ZZZ_CYCLE_MS);
  // fmod keeps the sign of its input, so a negative dt is brought back into the cycle here.
  if (elapsed_ms < 0) elapsed_ms += Feel::SLEEP_ZZZ_CYCLE_MS;
}

void SleepFx::draw(Canvas& canvas) {
  const Feel::Offset o = Feel::sleep_zzz_offset(elapsed_ms);
  TextStyle style;
  style.size = 12;
  style.align = HAlign::center;
  style.width = 36;
  style.color = hex("#f6ecd4");
  style.outline_size = 3;
  style.outline_color = hex("#211b1d");
  // The text box is 36 wide and starts 18 to the left, which centres the text on the node before
  // the offset is added.
  canvas.draw_text({-18 + o.x, -27 + o.y}, Feel::SLEEP_ZZZ_TEXT, style);
}

// ---- weather ----

WeatherOverlay::WeatherOverlay() : Node("WeatherOverlay") {}

void WeatherOverlay::configure(GameState* game, World* world) {
  _game = game;
  _world = world;
}

void WeatherOverlay::process(double dt) {
  // Reduced motion freezes the weather in place rather than hiding it.
  if (!reduced_motion_of(_game)) elapsed += dt;
}

void WeatherOverlay::draw(Canvas& canvas) {
  // Outside a scene tree there is no viewport, so the canvas's own size is used.
  paint(canvas, tree() ? tree()->viewport_size() : canvas.size());
}

void WeatherOverlay::paint(Canvas& canvas, Vec2 size) {
  if (!_game || !_world) return;
  const std::string& id = _world->map_id();
  if (id != "farm" && id != "town" && id != "forest" && id != "plaza") return;
  const Json& rec = _game->data;
  const std::string weather = json::get_str(rec, "weather");
  const double W = size.x, H = size.y, e = elapsed;
  // Floors instead of truncating, so a negative a wraps to the far side: mod(-5, 100) is 95. Snow
  // and fireflies need this, as their sine terms can go below zero. An empty span gives 0 instead
  // of dividing by it.
  auto mod = [](double a, double b) { return b > 0 ? a - b * std::floor(a / b) : 0.0; };
  if (weather == "rain") {
    canvas.draw_rect({0, 0, W, H}, Color(0.49f, 0.56f, 0.68f, 0.14f));
    for (int i = 0; i < 72; ++i) {
      // Positions come from the index and the clock alone, so no drop is stored. The 80 extra
      // pixels, shifted back by 40, make drops wrap beyond the sides of the view instead of
      // popping inside it.
      const double x = mod(97.0 * i + 310 * e, W + 80) - 40;
      const double y = mod(53.0 * i + 520 * e, H + 50) - 25;
      canvas.draw_line({x, y}, {x - 8, y + 18}, Color(0.7f, 0.84f, 0.94f, 0.62f), 1.5);
    }
  } else if (weather == "snow") {
    for (int i = 0; i < 58; ++i) {
      const double p = 31.0 * i;
      const double x = mod(3.7 * p + 18 * std::sin(0.9 * e + p), W + 20) - 10;
      const double y = mod(1.9 * p + e * (30 + 5 * (i % 5)), H + 20) - 10;
      canvas.draw_circle({x, y}, 1.2 + 0.45 * (i % 3), Color(0.94f, 0.97f, 1.0f, 0.78f));
    }
  }
  // Tested apart from the weather, so leaves can fall through rain.
  if (json::get_str(rec, "season") == "fall") {
    for (int i = 0; i < 18; ++i) {
      const double x = mod(67.0 * i + e * (22 + (i % 4)), W + 30) - 15;
      const double y = mod(41.0 * i + e * (38 + (i % 5)), H + 30) - 15;
      canvas.draw_polygon({{x, y - 2}, {x + 3, y}, {x, y + 2}, {x - 2, y}},
                          hex(i % 2 == 0 ? "#c97532" : "#eaaa3f").with_alpha(0.66f));
    }
  }
  const Json& time = json::at(json::at(rec, "run"), "time_min");
  // A missing time counts as minute 360, six in the morning, which keeps the night lights off.
  const double hour = (time.is_number() ? time.get<double>() : 360.0) / 60;
  if (hour >= 19 && weather != "rain") {
    for (int i = 0; i < 12; ++i) {
      const double x = mod(83.0 * i + 24 * std::sin(0.7 * e + i), W);
      // Keeps the lights in the upper 78 percent of the view.
      const double y = mod(47.0 * i + 16 * std::cos(0.55 * e + 1.7 * i), 0.78 * H);
      canvas.draw_circle({x, y}, 1.5, Color(0.97f, 0.84f, 0.35f, static_cast<float>(0.45 + 0.4 * std::sin(2.2 * e + i))));
    }
  }
}

}  // namespace loamridge
