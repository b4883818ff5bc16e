// Real time into game minutes: the frame's two deltas, the capped clock stepping with its
// carried tick, the camera's follow offset and the lines a clock step shows. Pure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/geometry.hpp"

namespace loamridge::FrameClock {

inline constexpr int CLOCK_TICKS_PER_FRAME_CAP = 4;
inline constexpr double SIM_STEP_MAX_SECONDS = 0.1;
inline constexpr double AUTOSAVE_SECONDS = 5.0;
inline constexpr double SAVE_NOTICE_COOLDOWN = 60.0;

inline constexpr double CAMERA_SAFE_LEFT = 48;
inline constexpr double CAMERA_SAFE_TOP = 48;
inline constexpr double CAMERA_SAFE_RIGHT = 72;
inline constexpr double CAMERA_SAFE_BOTTOM = 96;

double tick_seconds();
// Both are 0 on a suspended frame (paused, or the first frame after a resume or focus change).
double frame_live_delta(double delta, double tick_seconds, bool suspended);
double frame_sim_delta(double delta, bool suspended);

struct ClockFrame {
  int steps = 0;
  std::string collapse;  // "2am" or "energy" when a step ended the day
};

// The clock's part of one frame. `step` runs one clock step and answers a collapse reason or "".
ClockFrame run_clock(double& accumulator, double live_delta, bool suspended, bool paused,
                     const std::function<std::string()>& step);

// The warning shown at midnight and at half past one; "" at every other time.
std::string late_night_warning(std::int64_t time_min);
std::string machine_ready_line(std::size_t count);

// The camera: the map's rectangle, and the whole-pixel offset that keeps the hero off the
// window's edges.
Rect2 camera_limit_rect(Vec2 map_size);
Vec2 camera_follow_offset(Vec2 hero, Vec2 map_size, Vec2 view);
// The hero's feet on the screen as the touch layout reads them: 16 x 12 from (x - 8, y - 7).
Rect2 feet_rect(Vec2 feet_on_screen);

}  // namespace loamridge::FrameClock
