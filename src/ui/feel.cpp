#include "ui/feel.hpp"

#include <cmath>
#include <numbers>

namespace loamridge::Feel {

Offset sleep_zzz_offset(double elapsed_ms) {
  const double cycle = static_cast<double>(SLEEP_ZZZ_CYCLE_MS);
  double rest = std::fmod(elapsed_ms, cycle);
  if (rest < 0.0) rest += cycle;
  const double phase = rest / cycle;
  return {0.0, -SLEEP_ZZZ_RISE_PX * std::sin(2.0 * std::numbers::pi * phase)};
}

}  // namespace loamridge::Feel
