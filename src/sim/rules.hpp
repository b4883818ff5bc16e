// Small helpers every rule module shares: content reads that always carry a default,
// the game's rounding, tile keys and time-of-day texts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "record/content_db.hpp"
#include "platform/json.hpp"

namespace loamridge::Rules {

// Nearest whole number, halves away from zero (2.5 -> 3, -2.5 -> -3).
std::int64_t round_half_away(double value);

// The value found by walking object keys from root; null when any step is missing.
const Json& lookup(const Json& root, std::initializer_list<std::string_view> path);
// The same, starting from a content section.
const Json& content_at(const ContentDb& content, std::string_view section,
                       std::initializer_list<std::string_view> path = {});

// Typed reads with the caller's default for an absent key or a value of the wrong kind.
double num(const Json& root, std::initializer_list<std::string_view> path, double fallback);
// "Taken as a whole number" (fraction dropped, texts read as numbers); the default when absent.
std::int64_t whole(const Json& root, std::initializer_list<std::string_view> path, std::int64_t fallback);
std::string text(const Json& root, std::initializer_list<std::string_view> path, std::string_view fallback);
bool flag(const Json& root, std::initializer_list<std::string_view> path, bool fallback);

// A content number, with the fixed default when the section or key is absent.
double content_num(const ContentDb& content, std::string_view section,
                   std::initializer_list<std::string_view> path, double fallback);
std::int64_t content_whole(const ContentDb& content, std::string_view section,
                           std::initializer_list<std::string_view> path, std::int64_t fallback);

// "%d,%d" of the column and the row; every per-tile record is keyed by it.
std::string tile_key(std::int64_t x, std::int64_t y);
// Back from a key: two integers joined by a comma, else nothing.
std::optional<std::pair<std::int64_t, std::int64_t>> parse_tile_key(std::string_view key);

// "15:00" -> 900: hours times 60 plus minutes, the minutes 0 when left out ("8" -> 480);
// a part that is not a number counts as 0.
std::int64_t time_to_min(std::string_view text);
// A content time: a number counts as minutes, a text as above; anything else the default.
std::int64_t time_value_min(const Json& value, std::int64_t fallback);

}  // namespace loamridge::Rules
