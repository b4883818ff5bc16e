/*
 * Answers questions about the five favourite slots by reading the stacks that GameState pins
 * there, and keeps no state of its own. Item ids decide most cases by prefix or exact match, while
 * names and energy come from the content database. The two selection functions at the end look at
 * the slots as they stand now, so they belong after the change to the game state.
 */
#include "game/hotbar.hpp"

#include <algorithm>
#include <cctype>

namespace loamridge::Hotbar {

int clamp_slot(int index) { return std::clamp(index, 0, HOTBAR_SLOTS - 1); }

int cycle_slot(int selected, int direction) {
  // In C++ the remainder keeps the sign of the dividend, hence the second addition: from slot 0
  // with direction -1, -1 % 5 is -1, plus 5 gives 4.
  return ((selected + direction) % HOTBAR_SLOTS + HOTBAR_SLOTS) % HOTBAR_SLOTS;
}

bool is_tool_or_rod(std::string_view id) { return id.starts_with("tool_") || id == "bamboo_rod"; }

bool is_food(const ContentDb& content, const Json& stack) {
  const std::string id = json::get_str(stack, "id");
  if (id.empty()) return false;
  const Json* energy = &json::at(content.item(id), "energy");
  // A missing, non-numeric, zero or negative energy all mean the item is not food.
  const auto value = json::as_number(*energy);
  return value && *value > 0;
}

std::string item_name(const ContentDb& content, std::string_view id) {
  const std::string name = json::get_str(content.item(id), "name");
  return name.empty() ? std::string(id) : name;
}

std::string item_display_name(const ContentDb& content, std::string_view id) {
  std::string name = json::get_str(content.item(id), "name");
  if (name.empty()) {
    name = std::string(id);
    std::replace(name.begin(), name.end(), '_', ' ');
  }
  // The cast to unsigned char matters because tolower is undefined for negative char values.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

std::string selection_hint(const ContentDb& content, const Json& stack, bool touch) {
  const std::string id = json::get_str(stack, "id");
  if (id.empty()) {
    return touch ? "empty favourite · open BAG, choose an item, then tap a favourite slot."
                 : "empty favourite · open BAG and press a key from 1–5 to pin an item.";
  }
  std::string how;
  // The order decides: a seed that also had energy would still get the planting hint, not the
  // eating one.
  if (id.starts_with("seed_")) {
    how = touch ? "tap USE on tilled soil" : "press c/space on tilled soil";
  } else if (is_tool_or_rod(id)) {
    how = touch ? "tap USE in front of pippo" : "press c/space in front of pippo";
  } else if (is_food(content, stack)) {
    how = touch ? "tap USE to eat · tap TALK to gift" : "press c/space to eat · press x to gift";
  } else {
    how = touch ? "tap TALK to gift" : "press x to gift";
  }
  return item_display_name(content, id) + " selected · " + how;
}

const Json& slot_stack(const GameState& game, int slot) {
  // Keeps -1, the "nothing selected" value, from reaching favourite_item as an index.
  if (slot < 0 || slot >= HOTBAR_SLOTS) return json::empty_object();
  return game.favourite_item(slot);
}

Json held_item(const Json& stack) {
  const std::string id = json::get_str(stack, "id");
  if (id.empty() || is_tool_or_rod(id)) return Json::object();
  return stack;
}

int find_hotbar_item(const GameState& game, std::string_view item_id) {
  for (int i = 0; i < HOTBAR_SLOTS; ++i)
    if (json::get_str(game.favourite_item(i), "id") == item_id) return i;
  return -1;
}

int find_first_hotbar_tool(const GameState& game) {
  for (int i = 0; i < HOTBAR_SLOTS; ++i)
    if (is_tool_or_rod(json::get_str(game.favourite_item(i), "id"))) return i;
  return -1;
}

int settle_consumed_selection(const GameState& game, int selected, const Json& consumed) {
  const Json& now = slot_stack(game, selected);
  // Keys are compared rather than quantities, so a stack that merely shrank keeps its selection.
  if (!now.empty() && GameState::stack_key(now) == GameState::stack_key(consumed)) return selected;
  const int hoe = find_hotbar_item(game, "tool_hoe");
  if (hoe >= 0) return hoe;
  // With no hoe and no other tool pinned this yields -1, leaving nothing selected.
  return find_first_hotbar_tool(game);
}

int selection_after_assign(const GameState& game, int slot, int selected) {
  // The slot can be empty after the assignment; then the old selection stands if it still holds
  // something, else the first filled slot wins, and 0 when all are empty.
  if (!slot_stack(game, slot).empty()) return slot;
  if (!slot_stack(game, selected).empty()) return selected;
  for (int i = 0; i < HOTBAR_SLOTS; ++i)
    if (!game.favourite_item(i).empty()) return i;
  return 0;
}

}  // namespace loamridge::Hotbar
