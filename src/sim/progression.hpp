// The first goal of a new game (nana's marked plot and her breakfast pawsnip) and the
// objective line, the one line that always names the most pressing thing to do.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/json.hpp"

namespace loamridge {
class ContentDb;
class GameState;
}  // namespace loamridge

namespace loamridge::Progression {

inline constexpr std::pair<int, int> DEFAULT_MARKED_PLOT = {15, 12};

// The farm's "first_task" anchor tile.
std::pair<int, int> marked_plot(const ContentDb& content);
// {stage, item_id, target: {x, y}}: "water" over a crop, "plant" over tilled soil, else "till".
Json marked_plot_stage(const Json& record, std::pair<int, int> plot);
// The plot stage on the first morning until the first goal is done; an empty object otherwise.
Json onboarding_stage(const Json& record, std::pair<int, int> plot);
bool first_goal_event_claims(const Json& record, const ContentDb& content, std::string_view map_id, const Json& event);

// Bare events, or an empty object when nothing happens.
Json reserve_nana_breakfast(GameState& game, const Json& harvest);
Json deliver_nana_breakfast(Json& record);

std::string first_goal_hint();
std::string first_goal_followup_hint();

// Never empty.
std::string objective_text(const Json& record, const ContentDb& content);
std::string week_one_objective(const Json& record, std::pair<int, int> plot);
std::string longer_horizon_objective(const Json& record, const ContentDb& content);
// A copy of the nearest festival row with `distance` in days (0 today); empty when none.
Json next_festival(const Json& record, const ContentDb& content);

}  // namespace loamridge::Progression
