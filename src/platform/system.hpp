// Small facts about the running platform: its name and version, a monotonic clock, a
// random source apart from the game's seeded generator, and the word capitalisation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace loamridge {

// The version text of our engine layer.
inline constexpr std::string_view PLATFORM_VERSION = "1.0.0";

// "linux", "windows", "macos", "android", "ios", "web" or "other".
std::string_view os_name();

// Milliseconds since an arbitrary start, never going back.
std::int64_t monotonic_ms();
// Tests put a fake clock in place; an empty function restores the real one.
void set_monotonic_source(std::function<std::int64_t()> source);

// Uniform in [0, 1); never touches the game's own generator.
double random_unit();
// Uniform in [lo, hi].
double random_range(double lo, double hi);

// Underscores become spaces, a space goes before each capital inside a word, everything is
// lowered, then the first letter and every letter after a space are raised:
// "garden" -> "Garden", "Shelter renovation" -> "Shelter Renovation", "machineReady" ->
// "Machine Ready".
std::string capitalize_words(std::string_view text);

}  // namespace loamridge
