/*
 * Limits how much real time one frame may feed the game, turns it into clock steps, and works out
 * how far the camera must shift for the hero. The only state carried between frames is the
 * accumulator, which the caller owns and passes back in.
 */
#include "game/frame_clock.hpp"

#include <algorithm>
#include <cmath>

#include "record/clock.hpp"

namespace loamridge::FrameClock {

double tick_seconds() { return Clock::TICK_REAL_MS / 1000.0; }

double frame_live_delta(double delta, double tick, bool suspended) {
  return suspended ? 0.0 : std::min(delta, tick * CLOCK_TICKS_PER_FRAME_CAP);
}

double frame_sim_delta(double delta, bool suspended) { return suspended ? 0.0 : std::min(delta, SIM_STEP_MAX_SECONDS); }

ClockFrame run_clock(double& accumulator, double live_delta, bool suspended, bool paused,
                     const std::function<std::string()>& step) {
  ClockFrame frame;
  // Suspension drops the carried time even while paused; a pause alone keeps it for later.
  if (suspended) accumulator = 0.0;
  if (paused) return frame;
  if (!suspended) accumulator += live_delta;
  const double tick = tick_seconds();
  while (accumulator >= tick && frame.steps < CLOCK_TICKS_PER_FRAME_CAP) {
    accumulator -= tick;
    ++frame.steps;
    frame.collapse = step ? step() : std::string();
    if (!frame.collapse.empty()) break;
  }
  // A collapse can leave the loop early: with 3.5 ticks held, one step runs, 2.5 remain, and only
  // 1 is carried on.
  if (frame.steps > 0) accumulator = std::min(accumulator, tick);
  return frame;
}

std::string late_night_warning(std::int64_t time_min) {
  // Minutes run on past midnight, so 1530 is 25:30. The match is exact and each line shows on one
  // tick.
  if (time_min == 1440) return "Getting late, pup. Bed saves the day; 2:00 am means a rescue.";
  if (time_min == 1530) return "It's 1:30 am—head home now. You collapse at 2:00.";
  return {};
}

std::string machine_ready_line(std::size_t count) {
  if (count == 1) return "Machine ready—collect the finished goods.";
  return std::to_string(count) + " machines are ready to collect.";
}

Rect2 camera_limit_rect(Vec2 map_size) { return Rect2({0, 0}, map_size); }

namespace {
double axis_offset(double p, double room, double view, double near_margin, double far_margin) {
  if (room <= view) return 0.0;
  const double half = view / 2.0;
  const double c = std::clamp(p, half, room - half);
  const double s = p - c + half;
  // s is the hero's place in the view with the camera held inside the map. With room 1000, view
  // 400 and margins 48 and 96, p = 10 gives s = 10 and an offset of -38. The view must be at least
  // as long as both margins together.
  return s - std::clamp(s, near_margin, view - far_margin);
}
}  // namespace

Vec2 camera_follow_offset(Vec2 hero, Vec2 map_size, Vec2 view) {
  return Vec2{std::round(axis_offset(hero.x, map_size.x, view.x, CAMERA_SAFE_LEFT, CAMERA_SAFE_RIGHT)),
              std::round(axis_offset(hero.y, map_size.y, view.y, CAMERA_SAFE_TOP, CAMERA_SAFE_BOTTOM))};
}

Rect2 feet_rect(Vec2 feet) { return Rect2(feet.x - 8, feet.y - 7, 16, 12); }

}  // namespace loamridge::FrameClock
