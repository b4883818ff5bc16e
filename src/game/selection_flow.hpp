// The controller's modal choices in the world: which list is open, the shipping bin's rows
// and the minecart's route and landing. Everything here reads the record and content only.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/geometry.hpp"
#include "platform/json.hpp"
#include "record/map_data.hpp"

namespace loamridge {

class ContentDb;

namespace SelectionFlow {

inline constexpr std::string_view SHIPPING = "shipping";
inline constexpr std::string_view MINECART = "minecart";
inline constexpr std::string_view ELEVATOR = "elevator";
inline constexpr std::string_view FESTIVAL_ENTER = "festival_enter";
inline constexpr std::string_view FESTIVAL_LEAVE = "festival_leave";
inline constexpr std::string_view FESTIVAL_START = "festival_start";
inline constexpr std::string_view FESTIVAL_FAIR = "festival_fair";
inline constexpr std::string_view FESTIVAL_PRIZE = "festival_prize";
inline constexpr std::string_view FESTIVAL_STALL = "festival_stall";
inline constexpr std::string_view FESTIVAL_WINTERBONE = "festival_winterbone";

inline constexpr std::string_view NOTHING_SELLABLE = "There is nothing sellable in your backpack.";
inline constexpr std::string_view ITEM_GONE = "That item is no longer available.";
inline constexpr std::string_view RETRIEVED = "Last shipment retrieved.";
inline constexpr std::string_view STOP_UNAVAILABLE = "That minecart stop is unavailable.";

// What choosing a row does: one step, with the list closed before it or after it (never
// both; neither only for a fair mark, which opens the list again itself).
enum class Step {
  none,
  retrieve_shipment,
  ship_item,
  travel_by_minecart,
  exit_mine,
  ride_elevator,
  enter_festival,
  leave_festival,
  start_ball_day,
  toggle_fair_mark,
  submit_fair_selection,
  redeem_fair_prize,
  buy_stall_item,
  give_winterbone_gift,
};
struct Choice {
  Step step = Step::none;
  bool close_first = false;
  bool close_after = false;
};
// A row of a context no list is open for does nothing and closes nothing.
Choice choice_for(std::string_view context, const Json& row);

// A bag stack the bin would take: worth something, not a tool, and accepted by the shipping
// rule, so no row is offered that the rule then refuses.
bool shippable(const Json& record, const ContentDb& content, const Json& stack);

// "Shipping Bin · tonight %dg" while today's bin is worth anything, else "Shipping Bin".
std::string shipping_title(const Json& record, const ContentDb& content);
// The retrieve row while the bin holds anything, then one ship row per shippable stack.
Json shipping_rows(const Json& record, const ContentDb& content);

// A map's content name, else its id with the first letter capitalised.
std::string stop_name(const ContentDb& content, std::string_view map_id);
// The stop of that map, null when the map has none.
const MinecartStop* find_stop(std::string_view map_id);
// Every other unlocked stop, in the stop table's order.
Json minecart_rows(const Json& record, const ContentDb& content, std::string_view current_map);

// Feet points around a cart, best first: below, left, right, above, below right, below left.
std::array<PixelPos, 6> landing_candidates(TilePos cart);
// The first candidate the hero can stand on; below the cart when none is free.
PixelPos landing_spot(TilePos cart, const std::function<bool(PixelPos)>& can_occupy);

}  // namespace SelectionFlow

}  // namespace loamridge
