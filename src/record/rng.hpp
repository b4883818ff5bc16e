// The game's portable random generator (Mulberry32) and text hash (FNV-1a, 32 bits).
// The order of draws is part of every rule, so this type stays deliberately tiny.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json.hpp"

namespace loamridge {

class Rng {
 public:
  // Only the low 32 bits count; a negative seed is taken in two's complement.
  explicit Rng(std::int64_t seed = 0) : _state(static_cast<std::uint32_t>(seed)) {}

  double next_float();
  std::int64_t range_int(std::int64_t minimum, std::int64_t maximum);
  // Always draws, even for 0 or 1.
  bool chance(double probability);

  std::size_t index_below(std::size_t size) { return static_cast<std::size_t>(next_float() * static_cast<double>(size)); }

  // No draw on an empty list.
  template <class T>
  std::optional<T> pick(const std::vector<T>& values) {
    if (values.empty()) return std::nullopt;
    return values[index_below(values.size())];
  }
  // On a JSON array; null (and no draw) when empty or not an array.
  Json pick(const Json& values);

  // Fisher-Yates from the top: n - 1 draws for n elements.
  template <class T>
  std::vector<T>& shuffle(std::vector<T>& values) {
    for (std::size_t i = values.size(); i-- > 1;) {
      const std::size_t j = index_below(i + 1);
      std::swap(values[i], values[j]);
    }
    return values;
  }
  Json& shuffle(Json& values);

  std::uint32_t get_state() const { return _state; }
  void set_state(std::int64_t value) { _state = static_cast<std::uint32_t>(value); }

  friend bool operator==(const Rng&, const Rng&) = default;

 private:
  std::uint32_t _state;
};

// FNV-1a over the text's bytes (UTF-8 in, so non-ASCII letters hash as their bytes).
std::uint32_t hash_string(std::string_view text);

}  // namespace loamridge
