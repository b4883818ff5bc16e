#include "ui/feel.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace loamridge {
namespace {

TEST(FeelTest, SleepMarkerBobsUpFirstAndWrapsNegativeTimes) {
  struct Case {
    double ms;
    double y;
  };
  const Case cases[] = {
      {0.0, 0.0}, {350.0, -4.0}, {700.0, 0.0}, {1050.0, 4.0}, {1400.0, 0.0},
      {1750.0, -4.0},   // the next cycle repeats
      {-1050.0, -4.0},  // a negative time falls into the same cycle: -1050 is 350 into it
      {-350.0, 4.0},
  };
  for (const Case& c : cases) {
    const Feel::Offset o = Feel::sleep_zzz_offset(c.ms);
    EXPECT_EQ(o.x, 0.0) << c.ms;
    EXPECT_NEAR(o.y, c.y, 1e-9) << c.ms;
  }
}

TEST(FeelTest, ToolPhasesFallInOrderWithContactInsideTheStrike) {
  EXPECT_LT(Feel::SWING_WINDUP_P, Feel::STRIKE_P);
  EXPECT_LT(Feel::STRIKE_P, Feel::SWING_STRIKE_END_P);
  // The contact moment lands 117 ms into the 260 ms stroke.
  EXPECT_EQ(static_cast<int>(std::floor(Feel::STRIKE_P * Feel::SWING_MS)), 117);
}

}  // namespace
}  // namespace loamridge
