// Record reads the mine rules share. Private to src/sim/mine_*.cpp.
//
// The record's objects keep their members in a vector, so adding a key to an object moves
// its members: nothing here hands out a reference that outlives a change to its parent.
#pragma once

#include <string>
#include <string_view>

#include "record/game_state.hpp"
#include "platform/json.hpp"

namespace loamridge::Mine::detail {

inline bool has_flag(const Json& record, std::string_view name) {
  return json::truthy(json::at(json::get_obj(record, "flags"), name));
}
inline void set_flag(Json& record, std::string_view name) { json::ensure_obj(record, "flags")[std::string(name)] = true; }

// The day's floor record, null when the hero is off the floors.
inline const Json& floor_of(const Json& record) {
  const Json& f = json::at(json::get_obj(record, "run"), "mine");
  return f.is_object() ? f : json::null_value();
}
inline bool on_floor(const Json& record) { return floor_of(record).is_object(); }
// Only after on_floor held.
inline Json& floor_ref(Json& record) { return record["run"]["mine"]; }

inline Json& progress_ref(Json& record) { return json::ensure_obj(record, "mine"); }

inline bool pick_is_out(const Json& record) {
  const Json& pending = json::at(record, "tool_pending");
  return pending.is_object() && json::as_text(json::at(pending, "tool")) == "pick";
}
std::int64_t pick_hits_needed(const Json& record);

// Slots the bag would need for these stacks: one for every stack that merges into none held.
int new_slots_for(const GameState& game, const Json& stacks);
inline bool bag_can_take(const GameState& game, const Json& stacks) {
  return static_cast<int>(json::get_arr(game.data, "inventory").size()) + new_slots_for(game, stacks) <=
         game.slot_cap();
}

inline Json stack(std::string_view id, std::int64_t qty) { return {{"id", std::string(id)}, {"qty", qty}}; }

}  // namespace loamridge::Mine::detail
