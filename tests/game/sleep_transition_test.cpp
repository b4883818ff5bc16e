// The sleep curtain's timeline stepped frame by frame, with no node tree: fades, the hold,
// the one night, suspended frames and time carried from one phase into the next.
#include <gtest/gtest.h>

#include <vector>

#include "game/sleep_flow.hpp"

namespace loamridge {
namespace {

using SleepFlow::Phase;

const char* phase_name(Phase p) {
  switch (p) {
    case Phase::idle: return "idle";
    case Phase::fading_in: return "fading_in";
    case Phase::holding: return "holding";
    case Phase::night: return "night";
    case Phase::fading_out: return "fading_out";
  }
  return "?";
}

// One frame and what stands after it.
struct Step {
  double dt;
  bool suspended;
  Phase phase;
  double opacity;
  int nights;
  bool ended;
};

struct Case {
  const char* name;
  bool reduced;
  std::vector<Step> steps;
};

TEST(SleepTransition, PhasesFrameByFrame) {
  constexpr bool SUSPENDED = true;
  const Case cases[] = {
      {"fades and hold",
       false,
       {
           {0.07, false, Phase::fading_in, 0.25, 0, false},
           {0.07, SUSPENDED, Phase::fading_in, 0.25, 0, false},
           {0.25, false, Phase::holding, 1.0, 0, false},  // 0.04 s of it already held
           {0.40, false, Phase::holding, 1.0, 0, false},
           {0.10, false, Phase::fading_out, 1.0, 1, false},  // the curtain stands on the night's frame
           {0.07, false, Phase::fading_out, 0.75, 1, false},
           {1.00, SUSPENDED, Phase::fading_out, 0.75, 1, false},
           {0.25, false, Phase::idle, 0.0, 1, true},
           {0.25, false, Phase::idle, 0.0, 1, false},
       }},
      {"time carried across phases",
       false,
       {
           {0.50, false, Phase::holding, 1.0, 0, false},  // 0.22 s into the hold
           {0.29, false, Phase::holding, 1.0, 0, false},
           {0.02, false, Phase::fading_out, 1.0, 1, false},
           {0.30, false, Phase::idle, 0.0, 1, true},
       }},
      {"one long frame",
       false,
       {
           {9.0, false, Phase::fading_out, 1.0, 1, false},
           {9.0, false, Phase::idle, 0.0, 1, true},
           {9.0, false, Phase::idle, 0.0, 1, false},
       }},
      {"reduced motion",
       true,
       {
           {0.50, SUSPENDED, Phase::fading_in, 1.0, 0, false},
           {0.50, false, Phase::holding, 1.0, 0, false},  // the wait's frame gives the hold nothing
           {0.51, false, Phase::holding, 1.0, 0, false},
           {0.02, false, Phase::fading_out, 1.0, 1, false},
           {1.00, SUSPENDED, Phase::fading_out, 1.0, 1, false},
           {0.0, false, Phase::idle, 0.0, 1, true},
       }},
      {"reduced motion, one long frame each",
       true,
       {
           {9.0, false, Phase::holding, 1.0, 0, false},
           {9.0, false, Phase::fading_out, 1.0, 1, false},
           {9.0, false, Phase::idle, 0.0, 1, true},
       }},
  };
  for (const Case& c : cases) {
    SleepFlow::Transition t;
    ASSERT_TRUE(t.start(c.reduced)) << c.name;
    EXPECT_EQ(t.phase(), Phase::fading_in) << c.name;
    EXPECT_EQ(t.opacity(), c.reduced ? 1.0 : 0.0) << c.name;
    int nights = 0;
    int row = 0;
    for (const Step& s : c.steps) {
      const bool was_running = t.running();
      // A second request while it runs changes nothing, whatever its motion setting.
      if (was_running) {
        EXPECT_FALSE(t.start(!c.reduced)) << c.name << " row " << row;
      }
      const bool ended = t.step(s.dt, s.suspended, [&] {
        ++nights;
        EXPECT_EQ(t.phase(), Phase::night) << c.name;
        EXPECT_EQ(t.opacity(), 1.0) << c.name;
        EXPECT_FALSE(t.start(false)) << c.name;  // a faint reported by the night itself
      });
      EXPECT_EQ(phase_name(t.phase()), std::string(phase_name(s.phase))) << c.name << " row " << row;
      EXPECT_NEAR(t.opacity(), s.opacity, 1e-9) << c.name << " row " << row;
      EXPECT_EQ(nights, s.nights) << c.name << " row " << row;
      EXPECT_EQ(ended, s.ended) << c.name << " row " << row;
      EXPECT_EQ(t.running(), s.phase != Phase::idle) << c.name << " row " << row;
      ++row;
    }
    EXPECT_TRUE(t.start(c.reduced)) << c.name;  // free again once over
  }
}

TEST(SleepTransition, AnIdleOrSuspendedStepRunsNoNight) {
  SleepFlow::Transition t;
  int nights = 0;
  EXPECT_FALSE(t.step(5.0, false, [&] { ++nights; }));
  ASSERT_TRUE(t.start(false));
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(t.step(5.0, true, [&] { ++nights; }));
  EXPECT_EQ(nights, 0);
  EXPECT_EQ(t.phase(), Phase::fading_in);
  EXPECT_EQ(t.opacity(), 0.0);
  // A negative frame time (a clock stepped back) is no time at all.
  EXPECT_FALSE(t.step(-3.0, false, [&] { ++nights; }));
  EXPECT_EQ(t.opacity(), 0.0);
  EXPECT_FALSE(t.step(1.0, false, nullptr));  // no night to run: the timeline still goes on
  EXPECT_EQ(t.phase(), Phase::fading_out);
}

}  // namespace
}  // namespace loamridge
