/*
 * Judges whether a save record can be accepted, answering with an empty string for yes and
 * otherwise with the first reason found against it. The record is checked section by section
 * against fixed limits, the authored content, and ceilings worked out from the largest amounts in
 * that content. Each section check answers in the same way, so save_refusal can run them in turn
 * and stop at the first objection. A separate entry bounds raw text by size and nesting before
 * parsing it. The record is only read, never repaired.
 */
#include "record/validator.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <set>

#include "record/calendar.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"

namespace loamridge {

namespace {

using json::at;
using json::has;

constexpr std::int64_t INT_MAX64 = std::numeric_limits<std::int64_t>::max();

// Both factors must be 0 or more. Signed overflow is undefined in C++, so the division tests the
// product before it is made: with b = 4, an a above INT_MAX64 / 4 gives INT_MAX64 instead of
// wrapping.
std::int64_t saturating_mul(std::int64_t a, std::int64_t b) {
  if (a == 0 || b == 0) return 0;
  if (a > INT_MAX64 / b) return INT_MAX64;
  return a * b;
}

bool key_in(std::string_view key, std::initializer_list<std::string_view> keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Every number under a counted key, arrays counting under their own key.
void scan_amounts(const Json& value, std::string_view key, std::int64_t& q, std::int64_t& c) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) scan_amounts(it.value(), it.key(), q, c);
  } else if (value.is_array()) {
    for (const auto& element : value) scan_amounts(element, key, q, c);
  } else if (value.is_number() && !key.empty()) {
    // Negative numbers count as 0. Since q and c only rise, the values the caller starts them with
    // are their minimums.
    const std::int64_t amount = std::max<std::int64_t>(0, json::whole_or(value, 0));
    if (key_in(key, {"qty", "bars", "distinct"})) q = std::max(q, amount);
    if (key_in(key, {"gold", "price", "sell", "sellPrice", "buyPrice", "add"})) c = std::max(c, amount);
  }
}

// Counts code points by skipping UTF-8 continuation bytes, which have the form 10xxxxxx. A
// two-byte letter therefore counts once, and a limit on the result is a limit on characters, not
// bytes.
std::size_t utf8_length(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char ch : text) n += (ch & 0xC0) != 0x80;
  return n;
}

bool is_season(const Json& value) {
  // The type test must come first, because get_ref throws on a value that is not a string.
  return value.is_string() && Calendar::season_index(value.get_ref<const std::string&>()) >= 0;
}

// An absent value reads as the default a load would fill in.
std::int64_t whole_default(const Json& obj, std::string_view key, std::int64_t fallback) {
  return has(obj, key) ? json::whole_or(at(obj, key), fallback) : fallback;
}

// Both ends belong to the range. A value for which strict_whole gives no number fails, whatever
// the bounds are.
bool strict_in_range(const Json& value, std::int64_t lo, std::int64_t hi) {
  const auto n = json::strict_whole(value);
  return n && *n >= lo && *n <= hi;
}

// Serves the bag and the two other stack lists, and only the bag is held to the slot limit. An
// absent or empty list passes, and two stacks may share an id. A quantity of 0 is refused, so a
// used-up stack has to be removed from its list.
std::string check_stack_list(const Json& record, std::string_view key, const ValidatorCeilings& ceilings,
                             bool limit_slots) {
  if (!has(record, key)) return {};
  const Json& list = at(record, key);
  const std::string name(key);
  if (!list.is_array()) return name + " is not a list";
  if (limit_slots && static_cast<std::int64_t>(list.size()) > ceilings.inventory_slots) {
    return name + " holds more stacks than the bag can";
  }
  for (const auto& entry : list) {
    if (!entry.is_object()) return name + " holds an entry that is not a stack";
    if (!is_safe_id(json::as_text(at(entry, "id")))) return name + " holds a stack whose id is not a safe id";
    if (!strict_in_range(at(entry, "qty"), 1, ceilings.item_quantity)) {
      return name + " holds a stack whose qty is not a whole number from 1 to the ceiling";
    }
  }
  return {};
}

std::string check_dialogue_recent(const Json& record) {
  if (!has(record, "dialogue_recent")) return {};
  const Json& recent = at(record, "dialogue_recent");
  if (!recent.is_object() || recent.size() > 64) return "dialogue_recent is not an object of at most 64 villagers";
  for (auto it = recent.begin(); it != recent.end(); ++it) {
    if (!is_safe_id(it.key())) return "dialogue_recent has a key that is not a safe id";
    const Json& lines = it.value();
    if (!lines.is_array() || lines.size() > 14) return "dialogue_recent holds a list that is not at most 14 lines";
    // Made anew for each villager: one list may not repeat a line id, but two villagers may share
    // one.
    std::set<std::string> seen;
    for (const auto& line : lines) {
      if (!line.is_string() || !is_safe_id(line.get_ref<const std::string&>())) {
        return "dialogue_recent holds a line id that is not a safe id";
      }
      if (!seen.insert(line.get<std::string>()).second) return "dialogue_recent repeats a line id";
    }
  }
  return {};
}

// The notes object works as a set. A note is either present with the value true or left out, so
// even false is refused.
std::string check_collections(const Json& record) {
  if (!has(record, "collections")) return {};
  const Json& collections = at(record, "collections");
  if (!collections.is_object()) return "collections is not an object";
  if (!has(collections, "notes")) return {};
  const Json& notes = at(collections, "notes");
  if (!notes.is_object() || notes.size() > 4) return "collections.notes is not an object of at most 4 notes";
  for (auto it = notes.begin(); it != notes.end(); ++it) {
    if (!key_in(it.key(), {"note_copper", "note_iron", "note_gold", "note_deep"})) return "collections.notes names an unknown note";
    if (it.value() != true) return "collections.notes holds a value that is not true";
  }
  return {};
}

// An unused slot is stored as null, which keeps the list at its full length. The reason text
// spells out the number of slots, so it has to follow a change to FAVOURITE_SLOTS.
std::string check_favourites(const Json& record) {
  if (!has(record, "favourites")) return {};
  const Json& favourites = at(record, "favourites");
  if (!favourites.is_array() || favourites.size() != static_cast<std::size_t>(FAVOURITE_SLOTS)) {
    return "favourites is not a list of exactly 5 entries";
  }
  std::set<std::string> keys;
  for (const auto& ref : favourites) {
    if (ref.is_null()) continue;
    if (!ref.is_object()) return "favourites holds an entry that is neither null nor a pin";
    for (auto it = ref.begin(); it != ref.end(); ++it) {
      if (!key_in(it.key(), {"id", "quality", "src_crop"})) return "favourites holds a pin with an unknown key";
    }
    const Json& id = at(ref, "id");
    if (!id.is_string() || !is_safe_id(id.get_ref<const std::string&>())) return "favourites holds a pin whose id is not a safe id";
    if (has(ref, "quality")) {
      const Json& q = at(ref, "quality");
      if (q != "normal" && q != "silver" && q != "gold") return "favourites holds a pin of an unknown quality";
    }
    if (has(ref, "src_crop")) {
      const Json& s = at(ref, "src_crop");
      if (!s.is_string() || !is_safe_id(s.get_ref<const std::string&>())) return "favourites holds a pin whose src_crop is not a safe id";
    }
    // Runs after the checks on id, quality and src_crop, so the key is built only from a pin that
    // passed them. Null slots were skipped earlier and cannot clash with each other.
    if (!keys.insert(GameState::stack_key(ref)).second) return "favourites pins the same kind of stack twice";
  }
  return {};
}

// The active case must be authored, a carried one must be the active one, and a resolved one must
// be authored, listed once and not active. With cases a and b authored, active b with resolved [a]
// passes, while resolved [a, b] is refused.
std::string check_scents(const Json& record, const ContentDb& content) {
  if (!has(record, "scents")) return {};
  const Json& scents = at(record, "scents");
  if (!scents.is_object()) return "scents is not an object";
  for (auto it = scents.begin(); it != scents.end(); ++it) {
    if (!key_in(it.key(), {"active", "carrying", "resolved", "last_resolved_day"})) return "scents holds an unknown key";
  }
  // Missing members read as no active case, nothing carried and nothing resolved, so a partial
  // object goes through the same rules as a full one.
  const Json active_v = has(scents, "active") ? at(scents, "active") : Json("");
  const Json carrying_v = has(scents, "carrying") ? at(scents, "carrying") : Json("");
  const Json resolved = has(scents, "resolved") ? at(scents, "resolved") : Json::array();
  if (!active_v.is_string() || !carrying_v.is_string()) return "scents.active or scents.carrying is not text";
  if (!resolved.is_array()) return "scents.resolved is not a list";
  if (has(scents, "last_resolved_day") && !strict_in_range(at(scents, "last_resolved_day"), 0, INT_MAX64)) {
    return "scents.last_resolved_day is not a whole number of 0 or more";
  }
  std::set<std::string> authored;
  for (const auto& row : json::get_arr(content.section("scents"), "cases")) {
    if (row.is_object()) authored.insert(json::as_text(at(row, "id")));
  }
  const std::string active = active_v.get<std::string>();
  const std::string carrying = carrying_v.get<std::string>();
  if (!active.empty() && !authored.count(active)) return "scents.active names no authored case";
  if (!carrying.empty() && carrying != active) return "scents.carrying differs from scents.active";
  std::set<std::string> seen;
  for (const auto& id : resolved) {
    if (!id.is_string() || !authored.count(id.get<std::string>())) return "scents.resolved names no authored case";
    if (id == active) return "scents.resolved holds the active case";
    if (!seen.insert(id.get<std::string>()).second) return "scents.resolved repeats a case";
  }
  if (resolved.size() > authored.size()) return "scents.resolved holds more cases than are authored";
  return {};
}

std::string check_residents(const Json& record) {
  if (!has(record, "residents")) return {};
  const Json& residents = at(record, "residents");
  if (!residents.is_object()) return "residents is not an object";
  const Json dogs = has(residents, "dogs") ? at(residents, "dogs") : Json::array();
  if (!dogs.is_array() || dogs.size() > 6) return "residents.dogs is not a list of at most 6";
  if (whole_default(residents, "next_id", 1) < 1) return "residents.next_id is below 1";
  std::set<std::string> ids;
  for (const auto& dog : dogs) {
    if (!dog.is_object()) return "residents.dogs holds an entry that is not a dog";
    const std::string id = json::as_text(at(dog, "id"));
    if (!is_safe_id(id) || !is_safe_id(json::as_text(at(dog, "source_id")))) return "a resident dog has an id that is not a safe id";
    // Only id has to be unique; several dogs may have the same source_id.
    if (!ids.insert(id).second) return "two resident dogs share an id";
    // A dog without a name is measured as "Dog" and passes, but a name that is present and empty
    // has length 0 and is refused.
    const std::string name = has(dog, "name") ? json::as_text(at(dog, "name")) : std::string("Dog");
    const std::size_t length = utf8_length(name);
    if (length < 1 || length > 20) return "a resident dog's name is not 1 to 20 characters";
    if (whole_default(dog, "affection", 0) < 0) return "a resident dog's affection is below 0";
    for (const char* key : {"fed_today", "walked_today", "petted_today"}) {
      if (has(dog, key) && !at(dog, key).is_boolean()) return "a resident dog's daily mark is not true or false";
    }
  }
  return {};
}

// Open requests are bounded by the slot count, finished ones by the years played. A record without
// a board passes before its year is looked at.
std::string check_board(const Json& record, const ContentDb& content) {
  if (!has(record, "board")) return {};
  // The year is tested here because it bounds both the length of done and the years inside it.
  // check_date runs later in save_refusal and covers records that have no board.
  const std::int64_t year = whole_default(record, "year", 1);
  if (year < 1 || year > MAX_YEAR) return "year is not 1 to 100000";
  const Json& board = at(record, "board");
  if (!board.is_object()) return "board is not an object";
  const Json open = has(board, "open") ? at(board, "open") : Json::array();
  const Json done = has(board, "done") ? at(board, "done") : Json::array();
  if (!open.is_array() || !done.is_array()) return "board.open or board.done is not a list";
  const Json& rules = json::get_obj(content.section("requests"), "rules");
  // The requests rules read an absent slot count as 2; so must this, or every save with an
  // open request would be refused.
  const std::int64_t slots = std::max<std::int64_t>(0, whole_default(rules, "slots", 2));
  if (static_cast<std::int64_t>(open.size()) > slots) return "board.open holds more requests than there are slots";
  const auto rows = static_cast<std::int64_t>(json::get_arr(content.section("requests"), "requests").size());
  // The duplicate test below allows a request one row per season and year, so the most rows
  // possible is requests times 4 seasons times years. Ten requests in year 3 allow 120 rows.
  if (static_cast<std::int64_t>(done.size()) > saturating_mul(saturating_mul(rows, 4), year)) {
    return "board.done holds more rows than the years allow";
  }
  for (const auto& entry : open) {
    if (!entry.is_object() || !is_safe_id(json::as_text(at(entry, "id")))) return "board.open holds an entry without a safe id";
    // An absent day reads as -1. A missing posted_day fails the first test, and a missing
    // expires_day is below any posted day that passed it. Expiring on the day of posting is
    // allowed.
    const std::int64_t posted = whole_default(entry, "posted_day", -1);
    const std::int64_t expires = whole_default(entry, "expires_day", -1);
    if (posted < 0 || expires < posted) return "board.open holds an entry with bad days";
  }
  std::set<std::string> seen;
  for (const auto& entry : done) {
    if (!entry.is_object() || !is_safe_id(json::as_text(at(entry, "id")))) return "board.done holds an entry without a safe id";
    if (!is_season(at(entry, "season"))) return "board.done holds an entry without a season";
    // The fallback of 0 lies outside the accepted years, so a row without a year is refused.
    const std::int64_t done_year = whole_default(entry, "year", 0);
    if (done_year < 1 || done_year > year) return "board.done holds an entry of a year outside the game";
    // The same request may return in another season or year, so all three parts make up the key. A
    // safe id cannot contain the bar, which keeps the id from running into the season.
    const std::string key = printf_text("%s|%s|%lld", json::as_text(at(entry, "id")).c_str(),
                                        json::as_text(at(entry, "season")).c_str(), static_cast<long long>(done_year));
    if (!seen.insert(key).second) return "board.done repeats a row";
  }
  return {};
}

// Absent fields pass, because their defaults lie within the limits. The reason texts repeat the
// limits as plain numbers and must be kept in step with the constants.
std::string check_date(const Json& record) {
  if (has(record, "season") && !is_season(at(record, "season"))) return "season is not one of the four";
  const std::int64_t day = whole_default(record, "day", 1);
  if (day < 1 || day > Calendar::DAYS_PER_SEASON) return "day is not 1 to 28";
  const std::int64_t year = whole_default(record, "year", 1);
  if (year < 1 || year > MAX_YEAR) return "year is not 1 to 100000";
  return {};
}

}  // namespace

Json ValidatorCeilings::to_json() const {
  return {{"inventory_slots", inventory_slots}, {"item_quantity", item_quantity}, {"gold", gold}};
}

// Limits grow with the content instead of being fixed. With 30 items, a largest quantity of 10 and
// a largest money amount of 50, the bag may hold 30 stacks, a stack 10 * 30 * 30 = 9000 items, and
// gold may reach 50 * 9000 * 30 = 13500000.
ValidatorCeilings validator_ceilings(const ContentDb& content) {
  // No factor falls below 1. Content without items or amounts thus gives a ceiling of 1 for
  // quantity and gold, where a ceiling of 0 would refuse every stack.
  const auto n = std::max<std::int64_t>(1, static_cast<std::int64_t>(json::get_arr(content.section("items"), "items").size()));
  std::int64_t q = 1;
  std::int64_t c = 1;
  if (content.data.is_object()) {
    for (auto it = content.data.begin(); it != content.data.end(); ++it) {
      const Json& section = it.value();
      // A section's own top-level array elements have no key and count for nothing.
      if (section.is_object()) scan_amounts(section, "", q, c);
    }
  }
  ValidatorCeilings out;
  out.inventory_slots = std::max<std::int64_t>(24, n);
  out.item_quantity = saturating_mul(saturating_mul(q, n), n);
  out.gold = saturating_mul(saturating_mul(c, out.item_quantity), n);
  return out;
}

// Accepts 1 to 64 bytes of lower-case ASCII letters, digits and underscores. The explicit ranges
// do not depend on the locale, and they refuse the bytes of any non-ASCII character.
bool is_safe_id(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  return std::all_of(text.begin(), text.end(), [](char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_';
  });
}

// Walks the whole content on each call to work out the ceilings. A caller with several records can
// compute them once and use the other overload.
std::string save_refusal(const Json& record, const ContentDb& content) {
  return save_refusal(record, content, validator_ceilings(content));
}

// The object and version tests come first, since the later checks look up members and some depend
// on the version. After that, the order decides only which reason is reported when a record has
// several problems.
std::string save_refusal(const Json& record, const ContentDb& content, const ValidatorCeilings& ceilings) {
  if (!record.is_object()) return "the record is not an object";
  const std::int64_t v = json::whole_or(at(record, "v"), 0);
  // A record without a version reads as 0 and is refused.
  if (v < 1 || v > SAVE_VERSION) return printf_text("version %lld is outside 1 to %lld", static_cast<long long>(v),
                                                    static_cast<long long>(SAVE_VERSION));
  std::string why;
  // Each versioned section is checked only from the version named here onward. A version 4 record
  // is held to the rules for dialogue_recent and collections but not to those for favourites. The
  // version test stands first in each condition, so a skipped check does not run and why stays
  // empty.
  if (v >= 3 && !(why = check_dialogue_recent(record)).empty()) return why;
  if (v >= 4 && !(why = check_collections(record)).empty()) return why;
  if (v >= 5 && !(why = check_favourites(record)).empty()) return why;
  if (v >= 6 && has(record, "save_reason")) {
    const Json& reason = at(record, "save_reason");
    if (!reason.is_string() ||
        std::find(SAVE_REASONS.begin(), SAVE_REASONS.end(), reason.get_ref<const std::string&>()) == SAVE_REASONS.end()) {
      return "save_reason is not one of the five reasons";
    }
  }
  if (v >= 7 && !(why = check_scents(record, content)).empty()) return why;
  if (has(record, "save_gen") && !strict_in_range(at(record, "save_gen"), 0, MAX_SAVE_GEN)) {
    return "save_gen is not a whole number from 0 to 2^53";
  }
  if (!(why = check_residents(record)).empty()) return why;
  if (!(why = check_board(record, content)).empty()) return why;
  if (has(record, "gold") && !strict_in_range(at(record, "gold"), 0, ceilings.gold)) {
    return "gold is not a whole number from 0 to the ceiling";
  }
  if (!(why = check_stack_list(record, "inventory", ceilings, true)).empty()) return why;
  if (!(why = check_stack_list(record, "pending_rewards", ceilings, false)).empty()) return why;
  if (!(why = check_stack_list(record, "shipped_today", ceilings, false)).empty()) return why;
  if (has(record, "name") && !at(record, "name").is_string()) return "name is not text";
  // For farm and run only the outer type is tested, so acceptance promises nothing about the
  // members inside them.
  if (has(record, "farm") && !at(record, "farm").is_object()) return "farm is not an object";
  if (has(record, "run") && !at(record, "run").is_object()) return "run is not an object";
  if (!(why = check_date(record)).empty()) return why;
  return {};
}

// Counts open brackets without parsing. It neither pairs bracket kinds nor judges the syntax,
// which is left to the parser. With a limit of 2, [[1]] gives false and [[[1]]] gives true at its
// third bracket, without reading further.
bool json_nests_deeper_than(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char ch : text) {
    if (in_string) {
      // Brackets inside a string are text and must not count. A backslash covers just the next
      // character, so an escaped quote leaves the string open, while a quote after two backslashes
      // closes it.
      if (escaped) {
        escaped = false;
      } else if (ch == '\\') {
        escaped = true;
      } else if (ch == '"') {
        in_string = false;
      }
      continue;
    }
    if (ch == '"') {
      in_string = true;
    } else if (ch == '[' || ch == '{') {
      if (++depth > limit) return true;
    } else if (ch == ']' || ch == '}') {
      --depth;
    }
  }
  return false;
}

std::optional<Json> parse_record_text(std::string_view text) {
  // The size test comes first because it is cheap and bounds the work of the depth scan. Text at
  // exactly either limit still goes to the parser. A parsed result has not been checked as a
  // record; that is the task of save_refusal.
  if (text.size() > MAX_RECORD_TEXT || json_nests_deeper_than(text, MAX_RECORD_DEPTH)) return std::nullopt;
  return json::parse(text);
}

}  // namespace loamridge
