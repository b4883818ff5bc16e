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

inline constexpr std::int64_t GEODE_COST = 25;

struct LadderRule {
  double chance = 0.0;
  std::int64_t pity_at = 0;
};

// ---- floor generation ----
// The first band holding the floor; copper when none does.
const Band& band_of(std::int64_t floor);
LadderRule ladder_rule(std::int64_t floor);
// The base chance scaled by the day's luck, clamped to [0.02, 0.5].
LadderRule ladder_rule_today(const Json& record, std::int64_t floor);
std::uint32_t day_seed(const Json& record);
std::string choose_template(std::int64_t floor, std::uint32_t seed);
// The modifier row of the content, or null when the content lists none.
Json modifier_for_floor(const ContentDb& content, std::int64_t floor, std::uint32_t seed);
// "spring", "cache", or "" for none.
std::string_view deep_event_for_floor(std::int64_t floor);
// The elevator spot: {x, y}, {} without an authored entry, or a copy of the authored anchor
// when no free cell lies outside the focal landmark (logged).
Json entry_spawn_for_template(const Json& template_map, const Json& identity_row);
// Never touches the game record or the shared generator.
Json generate_floor(const ContentDb& content, std::int64_t floor, std::uint32_t seed);
std::int64_t tile_distance(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by);

struct NodeCell {
  std::int64_t idx = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
};
// The guaranteed-ore rocks: first one near each helping hazard that has none, then the rest by
// distance to the nearest helper (99 at most), ties to the lower cell index. Independent of the
// order of the rocks.
std::vector<std::int64_t> opportunity_node_indices(const std::vector<NodeCell>& rocks,
                                                   const std::vector<NodeCell>& helpers, std::int64_t count);

// ---- floor play ----
struct Tile {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

// Errors: "bad_floor".
ActionResult enter_floor(GameState& game, std::int64_t floor);
// The first unbroken rock of the floor on the tile, or an empty object.
const Json& rock_at(const Json& record, std::int64_t x, std::int64_t y);
// Errors: "not_in_mine", "tool_out", "no_rock". Broken: drops, levelups, ladder, source "pick".
ActionResult hit_rock(GameState& game, std::int64_t x, std::int64_t y);
// Breaks a floor rock (by the pickaxe or a gold rockfall): drops, mining XP, the ladder roll.
ActionResult complete_rock(GameState& game, std::size_t rock_index, std::string_view source);
double deep_moonstone_chance(std::int64_t floor);
// Draws from the shared generator: ore, [qty, [double]], coal, [moonstone], geode.
Json roll_drops(GameState& game, const Band& band, bool guaranteed_ore, bool guaranteed_moonstone);
// Errors: "no_ladder", or those of entering.
ActionResult descend(GameState& game);
std::vector<std::int64_t> elevator_floors(const Json& record);
// Errors: "elevator_locked", "already_there".
ActionResult use_elevator(GameState& game, std::int64_t floor);
ActionResult exit_mine(GameState& game);
// Errors: "no_chest", "already_opened", "inventory_full".
ActionResult open_chest(GameState& game);
// Errors: "not_in_mine", "no_discovery", "already_found" (with the discovery row).
ActionResult examine_discovery(GameState& game);

// ---- hazards ----
// One frame of the floor's hazards with the hero on the tile; never fails.
Json step_hazards(GameState& game, Tile hero, double frame_ms);

// ---- deep events, geodes and the quarry ----
// Errors: "no_deep_event", "already_claimed", "full_health", "inventory_full", "bad_deep_event".
ActionResult claim_deep_event(GameState& game);
Json deep_cache_items(std::int64_t floor);
// Errors: "no_geode", "no_gold", "inventory_full". Carries item, qty and pity.
ActionResult crack_geode(GameState& game);
Json generate_quarry(std::uint32_t seed, const std::vector<Tile>& slots);
// Errors: "bridge_locked". Replaces any earlier quarry.
ActionResult enter_quarry(GameState& game, const std::vector<Tile>& slots);
// Errors: "not_in_quarry", "tool_out", "no_rock".
ActionResult hit_quarry_rock(GameState& game, std::int64_t x, std::int64_t y);

// ---- the mine's part of the night ----
// Drops the day's floor and quarry.
void settle_night(Json& record);

}  // namespace loamridge::Mine
