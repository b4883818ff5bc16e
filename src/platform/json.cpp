/*
 * Reads values out of JSON without throwing on a wrong kind, and writes them back as compact text
 * with sorted keys. The keyed getters go through `at`, which answers a missing key with a shared
 * null, so lookups can be chained over absent branches. Writing is one recursive walk that appends
 * to the caller's string and hands harder scalars to a library serializer bound to that same
 * string, so both kinds of output stay in order. `ensure_obj` and `ensure_arr` are the functions
 * that change the value they are given. Parsing turns the library's exceptions into an empty
 * result.
 */
#include "platform/json.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <vector>

namespace loamridge::json {

namespace {

// The bounds are -2^63 and 2^63. The largest int64, 2^63 - 1, has no exact double, so the upper
// bound is exclusive and tests against it use >=.
constexpr double kInt64Lo = -9223372036854775808.0;
constexpr double kInt64Hi = 9223372036854775808.0;

std::int64_t truncate_real(double d) {
  if (std::isnan(d)) return 0;
  if (d <= kInt64Lo) return std::numeric_limits<std::int64_t>::min();
  if (d >= kInt64Hi) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(d);
}

// Values above the int64 maximum become that maximum instead of wrapping to negative numbers.
std::int64_t clamp_unsigned(std::uint64_t u) {
  constexpr auto hi = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(std::min(u, hi));
}

// Reads a text as the number it spells, like a lenient scripting conversion: leading and
// trailing blanks are allowed, anything else makes it 0.
double number_from_text(const std::string& s) {
  const char* begin = s.c_str();
  while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r') ++begin;
  if (*begin == '\0') return 0.0;
  char* end = nullptr;
  errno = 0;
  // `end` is left at the first character that is not part of the number, and the checks below let
  // only blanks follow it: " 12.5 " gives 12.5, "12px" gives 0.
  const double d = std::strtod(begin, &end);
  if (end == begin) return 0.0;
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  if (*end != '\0') return 0.0;
  return d;
}

using Serializer = nlohmann::detail::serializer<Json>;

// Plain printable ASCII needs no escaping; any other text goes through the library.
bool plain_text(const std::string& text) {
  // A byte of 0x80 or above fails whether char is signed (negative, so below 0x20) or unsigned
  // (above 0x7f), so non-ASCII text takes the library path. An empty text counts as plain.
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
}

void write_key(const std::string& key, Serializer& scalars, std::string& out) {
  if (plain_text(key)) {
    out.push_back('"');
    out += key;
    out.push_back('"');
  } else {
    scalars.dump(Json(key), false, false, 0);
  }
}

template <class Number>
void write_number(Number n, std::string& out) {
  // The longest values, such as the lowest int64, take 20 characters, so to_chars has room enough.
  // It writes no terminating zero; the length comes from the returned pointer.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// A member with the first eight bytes of its key as one number, so most comparisons of a
// sort touch neither the member nor its key. Shorter keys are padded with zero bytes, which
// keeps byte order: equal leading numbers fall back to the whole keys.
struct Keyed {
  // Left unset by default: a small object's array is filled only as far as it has members.
  std::uint64_t lead;
  // Points into the object being written, which must stay unchanged while these entries are in
  // use.
  const Json::object_t::value_type* member;

  Keyed() = default;
  explicit Keyed(const Json::object_t::value_type& m) : member(&m) {
    const std::string& key = m.first;
    unsigned char bytes[8] = {};
    std::memcpy(bytes, key.data(), std::min<std::size_t>(key.size(), 8));
    lead = 0;
    // The first byte ends up highest, so comparing the numbers compares the keys byte by byte:
    // "ab" becomes 0x6162000000000000 and sorts before "b", 0x6200000000000000.
    for (unsigned char b : bytes) lead = (lead << 8) | b;
  }
  bool operator<(const Keyed& other) const {
    if (lead != other.lead) return lead < other.lead;
    return member->first < other.member->first;
  }
};

// Returns how deeply the value nests, so the text need not be scanned for it again.
int write_sorted(const Json& v, Serializer& scalars, std::string& out) {
  switch (v.type()) {
    case Json::value_t::object: {
      const auto& members = v.get_ref<const Json::object_t&>();
      int deepest = 0;
      const auto write_members = [&](const Keyed* begin, const Keyed* end) {
        out.push_back('{');
        for (const Keyed* it = begin; it != end; ++it) {
          if (it != begin) out.push_back(',');
          write_key(it->member->first, scalars, out);
          out.push_back(':');
          deepest = std::max(deepest, write_sorted(it->member->second, scalars, out));
        }
        out.push_back('}');
      };
      // Most objects are small: their order is found without touching the heap.
      constexpr std::size_t SMALL = 16;
      if (members.size() <= SMALL) {
        std::array<Keyed, SMALL> items;
        std::size_t n = 0;
        for (const auto& member : members) items[n++] = Keyed(member);
        // Only the first n entries are set, so sorting and writing must stop there.
        if (n > 1) std::sort(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(n));
        write_members(items.data(), items.data() + n);
      } else {
        std::vector<Keyed> items;
        items.reserve(members.size());
        for (const auto& member : members) items.emplace_back(member);
        std::sort(items.begin(), items.end());
        write_members(items.data(), items.data() + items.size());
      }
      // Adds this level to the deepest member: {"a":[1,2]} counts 0 for the numbers, 1 for the
      // array and 2 here. An empty object gives 1.
      return deepest + 1;
    }
    case Json::value_t::array: {
      out.push_back('[');
      int deepest = 0;
      bool first = true;
      for (const auto& element : v) {
        if (!first) out.push_back(',');
        first = false;
        deepest = std::max(deepest, write_sorted(element, scalars, out));
      }
      out.push_back(']');
      return deepest + 1;
    }
    // The scalars a record is made of, written as the library writes them.
    case Json::value_t::string: {
      const auto& text = v.get_ref<const std::string&>();
      if (plain_text(text)) {
        out.push_back('"');
        out += text;
        out.push_back('"');
      } else {
        scalars.dump(v, false, false, 0);
      }
      return 0;
    }
    case Json::value_t::number_integer:
      write_number(v.get<std::int64_t>(), out);
      return 0;
    case Json::value_t::number_unsigned:
      write_number(v.get<std::uint64_t>(), out);
      return 0;
    case Json::value_t::boolean:
      out += v.get<bool>() ? "true" : "false";
      return 0;
    case Json::value_t::null:
      out += "null";
      return 0;
    default:
      // Real numbers land here, so their format is the library's own.
      scalars.dump(v, false, false, 0);
      return 0;
  }
}

}  // namespace

const Json& null_value() {
  // Built on the first call and kept until the program ends, so the reference may be held.
  static const Json value;
  return value;
}

const Json& empty_object() {
  static const Json value = Json::object();
  return value;
}

const Json& empty_array() {
  static const Json value = Json::array();
  return value;
}

// The result points into `obj` or at the shared null, so it must not outlive `obj`. A key that
// holds null looks the same as a missing one; `has` tells them apart.
const Json& at(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return null_value();
  const auto it = obj.find(key);
  return it == obj.end() ? null_value() : *it;
}

bool has(const Json& obj, std::string_view key) {
  return obj.is_object() && obj.find(key) != obj.end();
}

std::optional<std::int64_t> as_whole(const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_integer:
      return value.get<std::int64_t>();
    case Json::value_t::number_unsigned:
      return clamp_unsigned(value.get<std::uint64_t>());
    case Json::value_t::number_float:
      return truncate_real(value.get<double>());
    case Json::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    case Json::value_t::string:
      // The text is read as a real first, so "7.9" gives 7, and a whole number beyond 2^53 may
      // lose its last digits.
      return truncate_real(number_from_text(value.get_ref<const std::string&>()));
    default:
      return std::nullopt;
  }
}

// The fallback serves null, arrays and objects. A text that spells no number still gives 0, not
// the fallback.
std::int64_t whole_or(const Json& value, std::int64_t fallback) {
  return as_whole(value).value_or(fallback);
}

std::optional<std::int64_t> strict_whole(const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_integer:
      return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
      const auto u = value.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
      return static_cast<std::int64_t>(u);
    }
    case Json::value_t::number_float: {
      const double d = value.get<double>();
      // The range test must come before the cast below. 3.0 passes as 3, while 3.5, infinity and
      // 2^63 yield nothing.
      if (!std::isfinite(d) || std::trunc(d) != d || d < kInt64Lo || d >= kInt64Hi) return std::nullopt;
      return static_cast<std::int64_t>(d);
    }
    default:
      return std::nullopt;
  }
}

std::optional<double> as_number(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  return value.get<double>();
}

std::string as_text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  // The replace handler puts a substitute character in place of invalid UTF-8, where the default
  // handler would throw.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Converts as `as_whole` does, so true reads as 1 and "12" as 12, unlike the getters below, which
// accept only their own kind.
std::int64_t get_int(const Json& obj, std::string_view key, std::int64_t fallback) {
  return whole_or(at(obj, key), fallback);
}

double get_num(const Json& obj, std::string_view key, double fallback) {
  return as_number(at(obj, key)).value_or(fallback);
}

bool get_bool(const Json& obj, std::string_view key, bool fallback) {
  const Json& v = at(obj, key);
  return v.is_boolean() ? v.get<bool>() : fallback;
}

std::string get_str(const Json& obj, std::string_view key, std::string_view fallback) {
  const Json& v = at(obj, key);
  return v.is_string() ? v.get<std::string>() : std::string(fallback);
}

const Json& get_obj(const Json& obj, std::string_view key) {
  const Json& v = at(obj, key);
  return v.is_object() ? v : empty_object();
}

const Json& get_arr(const Json& obj, std::string_view key) {
  const Json& v = at(obj, key);
  return v.is_array() ? v : empty_array();
}

// Texts are judged by length alone, so "0" and "false" are true. Empty arrays and objects are
// false.
bool truthy(const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean:
      return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return value.get<double>() != 0.0;
    case Json::value_t::string:
      return !value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
      return !value.empty();
    default:
      return false;
  }
}

// A parent of another kind is replaced and its old value lost. The returned reference lasts only
// until the parent gains or loses members, since its storage may then move.
Json& ensure_obj(Json& parent, std::string_view key) {
  if (!parent.is_object()) parent = Json::object();
  Json& v = parent[std::string(key)];
  if (!v.is_object()) v = Json::object();
  return v;
}

Json& ensure_arr(Json& parent, std::string_view key) {
  if (!parent.is_object()) parent = Json::object();
  Json& v = parent[std::string(key)];
  if (!v.is_array()) v = Json::array();
  return v;
}

int append_sorted(const Json& value, std::string& out) {
  // The serializer appends to `out`, so text already there is kept.
  Serializer scalars(nlohmann::detail::output_adapter<char, std::string>(out), ' ', Json::error_handler_t::replace);
  return write_sorted(value, scalars, out);
}

void append_key(const std::string& key, std::string& out) {
  Serializer scalars(nlohmann::detail::output_adapter<char, std::string>(out), ' ', Json::error_handler_t::replace);
  write_key(key, scalars, out);
}

std::string dump_sorted(const Json& value) {
  std::string out;
  append_sorted(value, out);
  return out;
}

std::string dump_pretty(const Json& value) {
  return value.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::optional<Json> parse(std::string_view text, ParseError* error) {
  try {
    // The parse_error handler must stay ahead of the one for its base class, which would otherwise
    // catch everything and lose the line number.
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    if (error) {
      // The parser reports a byte offset; count the lines up to it.
      const std::size_t upto = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
      // The offset counts from one, so the characters before it number one less; the cap keeps the
      // range inside the text when input ends early. In "{\n  x" the bad x is byte 5, one newline
      // precedes it, and the line is 2.
      error->line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + upto, '\n'));
      std::string message = e.what();
      // Cuts the library's leading "[json.exception...] " tag and leaves the readable part.
      if (const auto close = message.find("] "); message.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
        message.erase(0, close + 2);
      }
      error->message = std::move(message);
    }
    return std::nullopt;
  } catch (const Json::exception& e) {
    // A number too large for a double ("1e400") is reported as out of range, not as a parse error.
    if (error) error->message = e.what();
    return std::nullopt;
  }
}

}  // namespace loamridge::json
