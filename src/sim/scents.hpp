// Scent cases: a villager's lost thing found by nose. Sniffs point the way, digs turn up
// clues, decoys and the find, and the find goes back to its owner for a reward.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/json.hpp"
#include "sim/action_result.hpp"

namespace loamridge {
class ContentDb;
class GameState;
}  // namespace loamridge

namespace loamridge::Scents {

inline constexpr std::int64_t MIN_WISP_MS = 250;

// The global constants with the case's own over them, for the keys a case may override.
Json case_constants(const ContentDb& content, const Json& case_row);

Json available_cases(const Json& record, const ContentDb& content);
// The first case on offer that this villager asks for; an empty object when none.
Json offer_for(const Json& record, const ContentDb& content, std::string_view npc_id);
ActionResult open_case(Json& record, const ContentDb& content, std::string_view case_id);
Json active_case(const Json& record, const ContentDb& content);
// 1 once any waypoint's clue is held in the bag or among the pending rewards.
int stage_index(const Json& record, const Json& case_row);
// {map, x, y} of what the trail leads to now.
Json trail_target(const Json& record, const Json& case_row);
std::string case_text(const Json& record, const Json& case_row);
std::int64_t wisp_duration_ms(const Json& record, const ContentDb& content, const Json& case_row);
std::int64_t resolve_xp(const ContentDb& content, const Json& case_row);

// Positions are {map, x, y}; `now_ms` is the platform's millisecond clock.
ActionResult sniff(Json& record, const ContentDb& content, const Json& position, std::int64_t now_ms);
bool can_dig_at(const Json& record, const ContentDb& content, const Json& position);
ActionResult dig_at(GameState& game, const ContentDb& content, const Json& position);
Json carrying_for(const Json& record, const ContentDb& content, std::string_view npc_id);
ActionResult return_to(GameState& game, const ContentDb& content, std::string_view npc_id);

}  // namespace loamridge::Scents
