/*
 * Picks the platform name at compile time, reads a clock that can be swapped out, draws random
 * numbers and turns identifiers into display text. The clock source sits behind one mutex shared
 * by its reader and its setter, while each thread draws random numbers from its own engine, so
 * callers need no locking of their own.
 */
#include "platform/system.hpp"

#include <cctype>
#include <chrono>
#include <mutex>
#include <random>

namespace loamridge {

// Android is tested ahead of Linux because its compilers define __linux__ too.
std::string_view os_name() {
#if defined(__ANDROID__)
  return "android";
#elif defined(__EMSCRIPTEN__)
  return "web";
#elif defined(__APPLE__)
  return "macos";
#elif defined(_WIN32)
  return "windows";
#elif defined(__linux__)
  return "linux";
#else
  return "other";
#endif
}

namespace {
std::mutex g_clock_mutex;
std::function<std::int64_t()> g_clock_source;
}  // namespace

std::int64_t monotonic_ms() {
  {
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    // The source runs with the mutex held, so it must not call monotonic_ms() or
    // set_monotonic_source() itself.
    if (g_clock_source) return g_clock_source();
  }
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  return duration_cast<milliseconds>(steady_clock::now() - start).count();
}

void set_monotonic_source(std::function<std::int64_t()> source) {
  std::lock_guard<std::mutex> lock(g_clock_mutex);
  g_clock_source = std::move(source);
}

double random_unit() {
  thread_local std::mt19937_64 engine{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

double random_range(double lo, double hi) { return lo + (hi - lo) * random_unit(); }

std::string capitalize_words(std::string_view text) {
  std::string spaced;
  spaced.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_') {
      spaced += ' ';
      continue;
    }
    const bool upper = std::isupper(static_cast<unsigned char>(c));
    if (upper && i > 0) {
      const char prev = text[i - 1];
      // Only a capital right after a lowercase letter opens a new word: "HTTPServer" becomes
      // "Httpserver" and "day2Start" becomes "Day2start".
      if (std::isalpha(static_cast<unsigned char>(prev)) && !std::isupper(static_cast<unsigned char>(prev)))
        spaced += ' ';
    }
    spaced += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  bool start = true;
  for (char& c : spaced) {
    if (start && std::isalpha(static_cast<unsigned char>(c))) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    start = c == ' ';
  }
  return spaced;
}

}  // namespace loamridge
