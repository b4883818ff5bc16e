/*
 * Draws random numbers from one 32-bit state word that each draw advances, so setting the same
 * state again repeats the same draws.
 */
#include "record/rng.hpp"

#include <cmath>

namespace loamridge {

double Rng::next_float() {
  _state += 0x6D2B79F5u;
  std::uint32_t t = (_state ^ (_state >> 15)) * (_state | 1u);
  t = (t + ((t ^ (t >> 7)) * (t | 61u))) ^ t;
  const std::uint32_t r = t ^ (t >> 14);
  // Dividing by 2 to the power 32 keeps the result below 1.
  return static_cast<double>(r) / 4294967296.0;
}

std::int64_t Rng::range_int(std::int64_t minimum, std::int64_t maximum) {
  const double f = next_float();
  // Both ends can come up: for 1 to 6, a draw of 0.5 gives 1 + floor(3.0) = 4.
  return minimum + static_cast<std::int64_t>(std::floor(f * static_cast<double>(maximum - minimum + 1)));
}

bool Rng::chance(double probability) { return next_float() < probability; }

Json Rng::pick(const Json& values) {
  if (!values.is_array() || values.empty()) return nullptr;
  return values[index_below(values.size())];
}

Json& Rng::shuffle(Json& values) {
  if (!values.is_array()) return values;
  for (std::size_t i = values.size(); i-- > 1;) {
    const std::size_t j = index_below(i + 1);
    std::swap(values[i], values[j]);
  }
  return values;
}

std::uint32_t hash_string(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (const char c : text) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

}  // namespace loamridge
