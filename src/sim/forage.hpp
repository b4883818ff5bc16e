// Wild produce on the town and forest maps: the morning spawns and picking them up.
// Part of the farming rules; the spawns live in the record's forage list.
#pragma once

#include <string>
#include <string_view>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "platform/json.hpp"
#include "sim/action_result.hpp"

namespace loamridge::Farming {

inline constexpr std::int64_t FORAGE_SPAWNS_MIN = 3;
inline constexpr std::int64_t FORAGE_SPAWNS_MAX = 5;
inline constexpr double FORAGE_SLOT_CHANCE = 0.4;
inline constexpr std::int64_t FORAGE_CONCURRENT_CAP = 8;
inline constexpr std::int64_t FORAGE_PICKUP_XP = 10;
// The eastern part of the forest from this share of its width on is the creek.
inline constexpr double CREEK_CUT = 0.6;

// The map a spawn lies on: the creek is part of the forest map.
std::string forage_map_for_spawn(std::string_view spawn_map);
// The first forage row with the id, or an empty object.
const Json& forage_row(const ContentDb& content, std::string_view id);

// One "forage_spawn" event per spawn made, in the order made.
Json respawn_forage(GameState& game);
// {events, item, quality, levelups}, or "no_forage" / "inventory_full".
ActionResult pick_up_forage(GameState& game, std::string_view map_id, int x, int y);

}  // namespace loamridge::Farming
