// What villagers say: the line chosen for a talk and the memory behind it, the system lines
// of the bed and the morning, the heart events due on a map and the festival eve flags.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json.hpp"

namespace loamridge {
class ContentDb;
class GameState;
}  // namespace loamridge

namespace loamridge::Dialogue {

inline constexpr std::size_t DIALOGUE_HISTORY_LIMIT = 14;

// The weight of each condition key; a line's specificity sums the keys present in its `when`.
struct ConditionWeight {
  std::string_view key;
  int weight;
};
inline constexpr ConditionWeight WEIGHT[] = {{"flag", 8}, {"rain", 4}, {"heartTier", 2}, {"season", 1}};

int specificity(const Json& line);
// 2 at six whole hearts or more, 1 at two to five, 0 below.
int heart_tier(const Json& record, const ContentDb& content, std::string_view npc_id);

// The villager's last-talk stamp as it stands now (null when none). A caller that records the
// talk before choosing the line notes this first and passes it on.
Json last_talk_stamp(const Json& record, std::string_view npc_id);

// A copy of the record's flags with the memory flags raised. `previous_last_talk`, when given,
// stands in for the stamp in the record (null: no talk before).
Json context_flags(const Json& record, std::string_view npc_id, const Json* previous_last_talk = nullptr);

// The chosen line ({id, text, when}), or an empty object when none fits. Records it as seen
// and, except for a birthday line, as recent.
Json pick_line(GameState& game, std::string_view npc_id, bool birthday_talk,
               const Json* previous_last_talk = nullptr);

// Clears every festival eve flag and raises the one of tomorrow's festival.
void refresh_eve_flags(Json& record, const ContentDb& content);

// One system line of the prefix, fixed for the date; "" when the prefix has none.
std::string system_line(const GameState& game, std::string_view prefix);

// The heart event row due on this map, or an empty object.
Json heart_event_due(const Json& record, const ContentDb& content, std::string_view map_id);
void mark_heart_event_seen(Json& record, std::string_view event_id);

}  // namespace loamridge::Dialogue
