/*
 * Reads values out of loosely typed Json and converts between texts and numbers without throwing
 * on bad input by design of its own parsers. The typed reads go through lookup, which yields null
 * for a broken path, and then fall back to the caller's default. Tile keys and times are parsed by
 * hand with length limits that rule out overflow.
 */
#include "sim/rules.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "record/text_format.hpp"

namespace loamridge::Rules {

std::int64_t round_half_away(double value) {
  // Infinity and NaN have no whole number, and casting them would be undefined.
  if (!std::isfinite(value)) return 0;
  const double r = std::round(value);  // std::round already rounds halves away from zero
  // The limit lies just under 2^63 (about 9.223e18), so a value too large for the cast is pinned
  // to the end of the range first.
  if (r >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

// An empty path gives root itself. The result refers into root, so it must not outlive it.
const Json& lookup(const Json& root, std::initializer_list<std::string_view> path) {
  const Json* node = &root;
  for (const auto key : path) {
    node = &json::at(*node, key);
    if (node->is_null()) return json::null_value();
  }
  return *node;
}

const Json& content_at(const ContentDb& content, std::string_view section,
                       std::initializer_list<std::string_view> path) {
  return lookup(content.section(section), path);
}

double num(const Json& root, std::initializer_list<std::string_view> path, double fallback) {
  return json::as_number(lookup(root, path)).value_or(fallback);
}

std::int64_t whole(const Json& root, std::initializer_list<std::string_view> path, std::int64_t fallback) {
  return json::whole_or(lookup(root, path), fallback);
}

// Strict about kind: a number here gives the fallback and isn't turned into text.
std::string text(const Json& root, std::initializer_list<std::string_view> path, std::string_view fallback) {
  const Json& value = lookup(root, path);
  return value.is_string() ? value.get<std::string>() : std::string(fallback);
}

bool flag(const Json& root, std::initializer_list<std::string_view> path, bool fallback) {
  const Json& value = lookup(root, path);
  return value.is_boolean() ? value.get<bool>() : fallback;
}

double content_num(const ContentDb& content, std::string_view section,
                   std::initializer_list<std::string_view> path, double fallback) {
  return num(content.section(section), path, fallback);
}

std::int64_t content_whole(const ContentDb& content, std::string_view section,
                           std::initializer_list<std::string_view> path, std::int64_t fallback) {
  return whole(content.section(section), path, fallback);
}

std::string tile_key(std::int64_t x, std::int64_t y) {
  // Built on every lookup of the night passes: no format string to read.
  char text[48];
  // The longest 64-bit value takes 20 characters with its sign, so two of them and a comma need 41
  // of the 48. to_chars writes no closing zero, which is why the string is built from the end
  // pointer.
  char* end = std::to_chars(text, text + 20, x).ptr;
  *end++ = ',';
  end = std::to_chars(end, text + sizeof text, y).ptr;
  return std::string(text, end);
}

namespace {

std::optional<std::int64_t> parse_int(std::string_view part) {
  // Eighteen characters, sign included, always fit in 64 bits.
  if (part.empty() || part.size() > 18) return std::nullopt;
  std::size_t i = 0;
  bool negative = false;
  if (part[0] == '-' || part[0] == '+') {
    negative = part[0] == '-';
    i = 1;
    if (part.size() == 1) return std::nullopt;
  }
  std::int64_t value = 0;
  for (; i < part.size(); ++i) {
    if (part[i] < '0' || part[i] > '9') return std::nullopt;
    value = value * 10 + (part[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

std::optional<std::pair<std::int64_t, std::int64_t>> parse_tile_key(std::string_view key) {
  // Splits at the first comma, so "1,2,3" fails on its second part "2,3". Spaces are refused as
  // well.
  const auto comma = key.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = parse_int(key.substr(0, comma));
  const auto y = parse_int(key.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return std::make_pair(*x, *y);
}

namespace {

// One side of "H:MM": plain digits only (nine at most, so the minutes cannot overflow);
// anything else reads as 0.
std::int64_t time_part(std::string_view part) {
  while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  if (part.empty() || part.size() > 9) return 0;
  std::int64_t value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

// "7:30" gives 7 * 60 + 30 = 450. Ranges aren't checked, so "25:70" gives 1570.
std::int64_t time_to_min(std::string_view text) {
  const auto colon = text.find(':');
  const std::int64_t minutes = colon == std::string_view::npos ? 0 : time_part(text.substr(colon + 1));
  return time_part(text.substr(0, colon)) * 60 + minutes;
}

// The fallback doesn't cover unreadable text, which counts as 0 through time_to_min.
std::int64_t time_value_min(const Json& value, std::int64_t fallback) {
  if (value.is_number()) return json::whole_or(value, fallback);
  if (value.is_string()) return time_to_min(value.get_ref<const std::string&>());
  return fallback;
}

}  // namespace loamridge::Rules
