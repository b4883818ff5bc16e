// Money: what things are worth, the shipping bin, the village vendors and the smith.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json.hpp"
#include "sim/action_result.hpp"

namespace loamridge {
class ContentDb;
class GameState;
}  // namespace loamridge

namespace loamridge::Economy {

inline constexpr std::int64_t INT64_LIMIT = 9223372036854775807LL;
inline constexpr std::array<std::string_view, 4> SMITH_TOOLS = {"hoe", "can", "axe", "pick"};
inline constexpr std::int64_t MAX_TOOL_TIER = 3;

// Queries.
// "jam" for the id "jam"; the item row's category; null without a row.
Json category_of(const ContentDb& content, std::string_view item_id);
std::int64_t base_price(const ContentDb& content, const Json& item);
double quality_mult(const ContentDb& content, const Json& quality);
double category_sell_bonus(const Json& record, const ContentDb& content, const Json& category);
std::int64_t sell_price(const Json& record, const ContentDb& content, const Json& item);
std::int64_t shipped_total(const Json& record, const ContentDb& content);
std::int64_t week_of_season(std::int64_t day);
bool vendor_open(const Json& record, const ContentDb& content, std::string_view vendor_id);
bool vendor_closed_today(const ContentDb& content, const Json& record, std::string_view vendor_id);
Json vendor_stock(const Json& record, const ContentDb& content, std::string_view vendor_id);
bool spend_gold(Json& record, std::int64_t amount);

// A stack's quality or source crop as the bag's filter: absent (null) matches any.
std::optional<std::string> item_filter(const Json& value);

// A content time: a number of minutes (fraction cut off), or "H:MM" / "H". Null for none.
std::optional<std::int64_t> time_bound(const Json& value);

// a * b and a + b for amounts of 0 or more; nothing when the result would pass the 64-bit limit.
std::optional<std::int64_t> checked_mul(std::int64_t a, std::int64_t b);
std::optional<std::int64_t> checked_add(std::int64_t a, std::int64_t b);

// Whether adding the item to the bag would push its stack past what a save may hold.
bool stack_would_overflow(const GameState& game, const Json& item);
// Whether the purse would pass what a save may hold after gaining `gain`.
bool purse_would_overflow(const GameState& game, std::int64_t gain);
// Gold a rule pays from content: a negative amount adds nothing and the purse stops at what a
// save may hold. Answers what was added.
std::int64_t credit_gold(GameState& game, std::int64_t amount);

// Takes `qty` of an item the way the bag removes it and answers the kinds actually taken, one
// {id, qty, quality?, src_crop?} per stack kind, lowest quality first; nothing when too few.
std::optional<Json> remove_by_kind(GameState& game, std::string_view item_id, std::int64_t qty,
                                   const Json& quality, const Json& src_crop);

// Whether the bin takes the item at all: it is not marked not sellable and is no seed.
bool bin_accepts(const ContentDb& content, std::string_view item_id);

// Actions.
ActionResult ship_item(GameState& game, std::string_view item_id, std::int64_t qty = 1,
               const Json& quality = json::null_value(), const Json& src_crop = json::null_value());
ActionResult retrieve_last_shipped(GameState& game);
// The night's payout: {lines, total}. Never fails.
Json settle_shipping(GameState& game);
ActionResult vendor_buy(GameState& game, std::string_view vendor_id, std::string_view item_id, std::int64_t count = 1);
ActionResult vendor_sell(GameState& game, std::string_view vendor_id, const Json& item);
ActionResult vendor_buy_upgrade(GameState& game, std::string_view vendor_id, std::string_view upgrade_id);
ActionResult buy_tool_upgrade(GameState& game, std::string_view tool);

// The night's smith step: one day less for the tool away; back a tier up at 0.
// Answers the night's events ("tool_upgraded" when it came back).
Json return_tool_upgrade(Json& record);

}  // namespace loamridge::Economy
