// The hotbar's side of the controller: which favourite slot is picked, the hint naming it,
// the held item, and where the selection falls back after a stack is used up. Pure over the
// game state; the controller keeps the selection.
#pragma once

#include <string>
#include <string_view>

#include "record/game_state.hpp"
#include "platform/json.hpp"

namespace loamridge::Hotbar {

inline constexpr int HOTBAR_SLOTS = 5;

int clamp_slot(int index);
// The wheel wraps: from -1 (none) down gives 0 and up gives 3.
int cycle_slot(int selected, int direction);

bool is_tool_or_rod(std::string_view id);
bool is_food(const ContentDb& content, const Json& stack);
// The item's name lower-cased, else the id with blanks for underscores.
std::string item_display_name(const ContentDb& content, std::string_view id);
// The content's name, else the id itself.
std::string item_name(const ContentDb& content, std::string_view id);

// The hint shown when a slot is selected; `stack` empty for an empty slot.
std::string selection_hint(const ContentDb& content, const Json& stack, bool touch);

// The stack a slot pins, an empty object for none (also for -1).
const Json& slot_stack(const GameState& game, int slot);
// The copy the hero holds: empty for no stack, a tool or the rod.
Json held_item(const Json& stack);

int find_hotbar_item(const GameState& game, std::string_view item_id);
int find_first_hotbar_tool(const GameState& game);

// The selection after a consumption of `consumed` (a stack, or {id, qty 1}).
int settle_consumed_selection(const GameState& game, int selected, const Json& consumed);
// The selection after pinning a bag stack to `slot`.
int selection_after_assign(const GameState& game, int slot, int selected);

}  // namespace loamridge::Hotbar
