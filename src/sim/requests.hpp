// The shelter board's weekly requests: posting, expiry, the open list and delivery.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/json.hpp"
#include "sim/action_result.hpp"

namespace loamridge {
class ContentDb;
class GameState;
}  // namespace loamridge

namespace loamridge::Requests {

inline constexpr std::int64_t DEFAULT_SLOTS = 2;
inline constexpr std::int64_t DEFAULT_LIFETIME_DAYS = 7;
inline constexpr std::string_view DEFAULT_POSTED_ON = "mon";
inline constexpr std::int64_t DEFAULT_HEART_POINTS = 40;

// The record's board, created or completed, its done rows pruned to this season and year.
Json& ensure_board(Json& record);

// The night's roll on the new date: expiries (in board order), then a posting run on the
// posting weekday.
Json roll_day(GameState& game, std::string_view weekday);
Json post_week(GameState& game);

// Each open request: its content row with the stamp over it and `days_remaining`.
Json open_requests(Json& record, const ContentDb& content);
// The removals {id, qty, quality} that would meet the ask from the bag, in bag order.
std::optional<Json> delivery_plan(const Json& record, const ContentDb& content, const Json& ask);
// Whether a bag stack is of the kind a request asks for (its item, category and quality).
bool stack_meets_ask(const Json& stack, const ContentDb& content, const Json& ask);
bool can_fulfil(Json& record, const ContentDb& content, std::string_view request_id);
ActionResult fulfil(GameState& game, std::string_view request_id);

}  // namespace loamridge::Requests
