// The mine: floors built from the day's seed over twelve template maps, rocks, drops and the
// ladder down, hazards and the help they give, deep springs and caches, geodes at the anvil,
// the hub's quarry and the mine's part of the night.
//
// Floors and the quarry draw only from fresh generators seeded by hashes of fixed texts, so
// the same hero on the same day finds the same floor; drops, ladders and geodes draw from the
// shared generator in a fixed order, which is part of every rule here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "platform/json.hpp"
#include "sim/action_result.hpp"

namespace loamridge::Mine {

inline constexpr std::array<std::string_view, 12> TEMPLATES = {
    "mine_t1", "mine_t2", "mine_t3", "mine_t4",  "mine_t5",  "mine_t6",
    "mine_t7", "mine_t8", "mine_t9", "mine_t10", "mine_t11", "mine_t12"};
inline constexpr std::int64_t FLOORS = 15;
inline constexpr std::int64_t ELEVATOR_EVERY = 5;
inline constexpr std::int64_t DEEP_CHECKPOINT_CAP = 25;
inline constexpr std::int64_t ROCKS_MIN = 35;
inline constexpr std::int64_t ROCKS_MAX = 50;
inline constexpr std::array<std::int64_t, 4> PICK_HITS = {2, 1, 1, 1};

struct ItemCount {
  std::string_view id;
  std::int64_t qty = 1;
};
inline constexpr std::array<ItemCount, 2> CHEST_ITEMS = {{{"goldenbone", 1}, {"geode", 5}}};

inline constexpr std::int64_t DEEP_EVENT_FIRST_FLOOR = 20;
inline constexpr std::int64_t DEEP_EVENT_CADENCE = 5;
inline constexpr std::int64_t DEEP_SPRING_HEAL = 20;

struct HazardTiming {
  double telegraph_ms = 0.0;
  std::int64_t damage = 0;
  double cooldown_ms = 0.0;
};
struct HazardSpec {
  HazardTiming vent;
  HazardTiming rockfall;
};
inline constexpr HazardSpec HAZARD_SPEC = {{1000.0, 10, 3000.0}, {800.0, 15, 0.0}};

struct Band {
  std::string_view id;
  std::int64_t min = 0;
  std::int64_t max = 0;
  std::string_view ore;
  double ore_chance = 0.0;
  std::int64_t ore_min = 0;
  std::int64_t ore_max = 0;
  double coal = 0.0;
  double geode = 0.0;
  // Only the deep band can drop moonstone; its chance grows with depth.
  std::optional<double> moonstone;
  std::int64_t nodes = 0;
};
inline constexpr std::array<Band, 4> BANDS = {{
    {"copper", 1, 5, "ore_cu", 0.25, 1, 3, 0.1, 0.08, std::nullopt, 6},
    {"iron", 6, 10, "ore_fe", 0.25, 1, 3, 0.1, 0.1, std::nullopt, 4},
    {"gold", 11, 15, "ore_au", 0.2, 1, 2, 0.1, 0.1, std::nullopt, 3},
    {"deep", 16, 9999, "ore_au", 0.25, 1, 3, 0.12, 0.14, 0.06, 1},
}};

inline constexpr int GEODE_COST = 25;

struct LadderRule {
  double chance = 0.0;
  std::int64_t pity_at = 0;
};

// ---- the mine's part of the night ----
// Drops the day's floor and quarry.
void settle_night(Json& record);

}  // namespace loamridge::Mine
