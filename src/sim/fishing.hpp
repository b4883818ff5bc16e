// Fishing: the cast, the wait for a bite, the hook's fish roll, the catch-zone minigame and
// landing the catch. The whole state of a cast lives in the run record's `fishing` session,
// the fish's own generator included, so the minigame steps from the record and the input alone.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "platform/json.hpp"
#include "sim/action_result.hpp"

namespace loamridge::Fishing {

inline constexpr double METER_START = 0.3;
inline constexpr double ZONE_ACCEL = 0.0000045;
inline constexpr double ZONE_MAX_VELOCITY = 0.00055;
inline constexpr double FISH_SPEED_BASE = 0.00008;
inline constexpr double FISH_SPEED_PER_DIFFICULTY = 0.0000085;
inline constexpr double RETARGET_MS = 1600.0;
inline constexpr double DART_RETARGET_MS = 550.0;
inline constexpr double DART_SPEED_MULT = 1.8;
inline constexpr double RETARGET_JITTER = 0.4;
inline constexpr std::array<std::string_view, 3> QUALITY_TIERS = {"normal", "silver", "gold"};

// The fish rows of the water kind biting this season and weather, in content order.
Json fish_pool(const Json& record, const ContentDb& content, std::string_view water);
double green_zone_size(const Json& record, const ContentDb& content);
std::int64_t cast_energy_cost(const Json& record, const ContentDb& content);

// Errors: "already_fishing", "no_rod", "exhausted", "no_fish".
ActionResult start_cast(GameState& game, std::string_view water);
// True when a fish bites or is biting.
bool step_wait(Json& session, double frame_ms);
// Errors: "no_bite", "no_fish".
ActionResult hook_fish(GameState& game);
// {meter, in_zone, done, perfect}; moves the zone (up while held), the fish and the meter.
Json step_minigame(Json& session, bool held, double frame_ms);
// Errors: "no_catch". Carries levelups, fish, quality, xp and queued.
ActionResult resolve_catch(GameState& game);
void end_fishing(Json& record);

}  // namespace loamridge::Fishing
