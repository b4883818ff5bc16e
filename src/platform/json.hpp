// The game's one JSON type and the small, never-throwing readers every module uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/json_object.hpp"

namespace loamridge {

// Insertion order is part of several rules (which crop a crow takes, shipping order).
// Objects are looked up by a hash index, so a wide object costs no more per key than a small one.
using Json = nlohmann::basic_json<IndexedObject>;

namespace json {

// Shared empty values, returned by reference when a key is absent or of the wrong kind.
const Json& null_value();
const Json& empty_object();
const Json& empty_array();

// The value under `key`, or null when `obj` is not an object or lacks the key.
const Json& at(const Json& obj, std::string_view key);
bool has(const Json& obj, std::string_view key);

// "Taken as a whole number": numbers lose their fraction toward zero, a text reads as the
// number it spells (0 when it spells none), true and false are 1 and 0. Null yields nothing.
std::optional<std::int64_t> as_whole(const Json& value);
std::int64_t whole_or(const Json& value, std::int64_t fallback);

// "Must be a whole number": a finite JSON number without a fraction part, else nothing.
std::optional<std::int64_t> strict_whole(const Json& value);

// A JSON number as a real; anything else yields nothing.
std::optional<double> as_number(const Json& value);

// "Taken as text": texts as they are, null as "", other values as their JSON text.
std::string as_text(const Json& value);

// Typed getters with defaults. Only a value of the right kind counts; none of them throws.
std::int64_t get_int(const Json& obj, std::string_view key, std::int64_t fallback = 0);
double get_num(const Json& obj, std::string_view key, double fallback = 0.0);
bool get_bool(const Json& obj, std::string_view key, bool fallback = false);
std::string get_str(const Json& obj, std::string_view key, std::string_view fallback = "");
const Json& get_obj(const Json& obj, std::string_view key);
const Json& get_arr(const Json& obj, std::string_view key);

// A flag-like value: absent, null, false, 0 and "" are false.
bool truthy(const Json& value);

// Make `parent[key]` an object (or array) when it is not one, and return it.
Json& ensure_obj(Json& parent, std::string_view key);
Json& ensure_arr(Json& parent, std::string_view key);

// Compact UTF-8 text with every object's keys in ascending byte order, the save format.
std::string dump_sorted(const Json& value);
// The same, written at the end of `out`; returns how deeply it nests (0 for a scalar, 1 for
// an array or object of scalars). And one key as the save format writes it.
int append_sorted(const Json& value, std::string& out);
void append_key(const std::string& key, std::string& out);

// Two-space indented text in insertion order, for authored content files.
std::string dump_pretty(const Json& value);

struct ParseError {
  int line = 0;
  std::string message;
};

// Parses a whole text; on failure yields nothing and fills `error` when given.
std::optional<Json> parse(std::string_view text, ParseError* error = nullptr);

}  // namespace json
}  // namespace loamridge
