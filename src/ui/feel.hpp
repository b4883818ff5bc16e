// The game's feel in one place: timings, distances and small pure helpers that the screens,
// the hero's body and the overlays drawn with the world all read. Nothing here holds state.
#pragma once

#include <string_view>

namespace loamridge::Feel {

// Hero movement.
inline constexpr int CORNER_SLIDE_PX = 10;  // largest sideways nudge when a straight step is blocked

// Tool animations ("swing" and "pour" share one length and one set of phases).
inline constexpr int SWING_MS = 260;
inline constexpr double SWING_WINDUP_P = 0.35;      // wind-up ends, tool frame 1 begins
inline constexpr double SWING_STRIKE_END_P = 0.6;   // strike ends, tool frame 2 begins
inline constexpr double STRIKE_P = 0.45;            // contact moment, inside the strike
inline constexpr double SWING_BACK_PX = 3.0;
inline constexpr double SWING_FORWARD_PX = 5.0;
inline constexpr double SWING_LIFT_PX = 2.0;

// Idle bob of the hero and the villagers.
inline constexpr double IDLE_BOB_AMP = 1.5;
inline constexpr int IDLE_BOB_MS = 1400;

// Scent overlay.
inline constexpr int SCENT_DIG_BURST_MS = 520;

// Marker over a sleeping villager.
inline constexpr std::string_view SLEEP_ZZZ_TEXT = "z z z";
inline constexpr double SLEEP_ZZZ_RISE_PX = 4.0;
inline constexpr int SLEEP_ZZZ_CYCLE_MS = 1400;

struct Offset {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const Offset&) const = default;
};

// The sleeping marker's bob at a time in milliseconds: up first, y growing downward.
// Negative times wrap into the same cycle.
Offset sleep_zzz_offset(double elapsed_ms);

}  // namespace loamridge::Feel
