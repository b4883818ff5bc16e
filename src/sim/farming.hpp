// The farm's soil and crops: tilling, planting, watering and harvesting, the can's charges,
// the area patterns of upgraded tools, placed objects, and the night and morning passes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "platform/json.hpp"
#include "sim/action_result.hpp"
#include "sim/rules.hpp"

namespace loamridge::Farming {

struct Offset {
  int x = 0;
  int y = 0;
  bool operator==(const Offset&) const = default;
};

inline constexpr std::array<std::string_view, 4> TOOL_AOE = {"1", "1x3", "3x3", "3x5"};
inline constexpr std::array<std::int64_t, 4> CAN_CHARGES = {40, 70, 100, 140};
inline constexpr int CROW_MIN_UNPROTECTED = 5;
inline constexpr double CROW_CHANCE = 0.3;
inline constexpr int SCARECROW_RADIUS = 8;
inline constexpr std::array<std::string_view, 4> PLACEABLES = {"scarecrow", "sprinkler", "quality_sprinkler", "fence"};
inline constexpr std::array<Offset, 4> SPRINKLER_OFFSETS = {{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};
inline constexpr std::array<Offset, 8> QUALITY_SPRINKLER_OFFSETS = {
    {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};

struct SprinklerPattern {
  std::string_view type;
  std::span<const Offset> offsets;
};
inline constexpr std::array<SprinklerPattern, 2> SPRINKLER_COVERAGE = {
    {{"sprinkler", SPRINKLER_OFFSETS}, {"quality_sprinkler", QUALITY_SPRINKLER_OFFSETS}}};

// The tiles a placed type waters, in watering order; empty for anything that is no sprinkler.
std::span<const Offset> sprinkler_coverage(std::string_view type);

using Rules::tile_key;

// ---- queries ----
// "1" or "" is the target alone; "WxL" is W across and L ahead of the facing, nearest first.
std::vector<Offset> aoe_offsets(std::string_view pattern, std::string_view facing);
// The pattern of a tool tier, clamped to 0..3.
std::string_view aoe_for_tier(std::int64_t tier);
bool crop_is_mature(const ContentDb& content, const Json& crop);
std::int64_t days_to_harvest(const ContentDb& content, const Json& crop);
std::int64_t can_capacity(const Json& record, const ContentDb& content);
bool soil_is_wet(const Json& record, std::string_view key, bool greenhouse = false);
bool is_protected(const Json& record, std::string_view key);
// "gold", "silver" or "normal": one draw for gold, two otherwise.
std::string roll_quality(GameState& game, std::string_view skill);

// ---- player operations ----
ActionResult till(GameState& game, int x, int y, bool no_energy = false);
ActionResult plant(GameState& game, int x, int y, std::string_view seed_id, bool greenhouse = false,
                   const Json& quality = Json(), const Json& src_crop = Json());
ActionResult water(GameState& game, int x, int y, bool greenhouse = false, bool no_energy = false);
ActionResult harvest(GameState& game, int x, int y, bool greenhouse = false);
ActionResult place(GameState& game, int x, int y, std::string_view item_id);
ActionResult pick_up(GameState& game, int x, int y);
ActionResult refill_can(GameState& game);

// ---- night and morning passes, in the order the night calls them ----
Json grow_night(GameState& game);
// One "crow" event, or null when no crow came.
Json crow_roll(GameState& game);
void clear_watered(Json& record);
Json season_rollover(GameState& game, std::string_view new_season);
Json rain_morning_pass(Json& record);
Json sprinkler_morning_pass(Json& record);

}  // namespace loamridge::Farming
