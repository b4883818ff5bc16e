// The save validator: whether a JSON object may become the game record, and the economy
// ceilings it measures amounts against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "record/content_db.hpp"
#include "platform/json.hpp"

namespace loamridge {

// Untrusted record text (a save file or a decoded backup code) longer or deeper than this
// is refused before it is parsed.
inline constexpr std::size_t MAX_RECORD_TEXT = 8u * 1024u * 1024u;
inline constexpr int MAX_RECORD_DEPTH = 64;
// Generations stay exact in any JSON reader; years stay far from any overflow of the calendar.
inline constexpr std::int64_t MAX_SAVE_GEN = std::int64_t{1} << 53;
inline constexpr std::int64_t MAX_YEAR = 100000;

struct ValidatorCeilings {
  std::int64_t inventory_slots = 24;
  std::int64_t item_quantity = 1;
  std::int64_t gold = 1;
  Json to_json() const;
};

ValidatorCeilings validator_ceilings(const ContentDb& content);

// 1 to 64 characters of a-z, 0-9 and "_".
bool is_safe_id(std::string_view text);

// The first rule the object breaks, or "" when it may become the record.
std::string save_refusal(const Json& record, const ContentDb& content, const ValidatorCeilings& ceilings);
std::string save_refusal(const Json& record, const ContentDb& content);
inline bool validate_save(const Json& record, const ContentDb& content) { return save_refusal(record, content).empty(); }

// True when brackets nest deeper than the limit anywhere outside strings.
bool json_nests_deeper_than(std::string_view text, int limit);
// Parses untrusted text as a record candidate: nothing when too long, too deep or not JSON.
std::optional<Json> parse_record_text(std::string_view text);

}  // namespace loamridge
