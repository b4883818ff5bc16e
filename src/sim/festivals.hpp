// The year's four festivals: the gate, the town lock, entering and leaving, the ball round,
// the flag race, the fair's judging and prize stall, festival stalls and the gift exchange.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json.hpp"
#include "sim/action_result.hpp"

namespace loamridge {
class ContentDb;
class GameState;
}  // namespace loamridge

namespace loamridge::Festivals {

// Defaults for params a festival row leaves out.
inline constexpr double DEFAULT_SECONDS = 45.0;
inline constexpr std::int64_t DEFAULT_BALLS = 12;
inline constexpr std::int64_t DEFAULT_WIN_THRESHOLD = 8;
inline constexpr std::int64_t DEFAULT_SUBMIT_COUNT = 6;
inline constexpr std::int64_t DEFAULT_HEART_MULT = 1;
inline constexpr std::string_view DEFAULT_TOWN_LOCKED_UNTIL = "15:00";
inline constexpr std::string_view DEFAULT_RETURN_TIME = "22:00";
inline constexpr std::string_view DEFAULT_ASSIGNMENT_MAIL = "winterbone_assignment";

Json today(const Json& record, const ContentDb& content);
ActionResult can_enter(const Json& record, const ContentDb& content);
bool is_town_locked(const Json& record, const ContentDb& content);
ActionResult enter(GameState& game);
ActionResult leave(Json& record, const ContentDb& content);

ActionResult ball_start(Json& record);
ActionResult ball_pickup(Json& record);
// {events: []} or {events: [ball_day_result]}.
ActionResult ball_tick(GameState& game, double seconds);

void race_step(Json& record, double ms);
// An error, {progress, total}, or {minutes, tier, events: [race_done]}.
ActionResult race_tag(GameState& game, std::string_view anchor);

// "%s|%s|%s" of id, quality and source crop ("normal" and no quality differ).
std::string exact_key(const Json& item);
ActionResult submit_items(GameState& game, const Json& items);
ActionResult fair_redeem(GameState& game, std::int64_t prize_index);
ActionResult stall_buy(GameState& game, std::string_view item_id, std::int64_t count = 1);
std::string winterbone_recipient(const Json& record, const ContentDb& content);
ActionResult winterbone_give(GameState& game, const Json& item);

}  // namespace loamridge::Festivals
