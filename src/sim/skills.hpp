// Experience of the four skills: levels from one shared threshold list, and the perks and
// recipe unlocks that content attaches to skill levels.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "record/content_db.hpp"
#include "platform/json.hpp"

namespace loamridge::Skills {

inline constexpr std::array<std::string_view, 4> SKILLS = {"farming", "mining", "foraging", "fishing"};

std::int64_t level_from_xp(const ContentDb& content, std::int64_t xp);
std::int64_t xp(const Json& record, std::string_view skill);
std::int64_t level(const Json& record, const ContentDb& content, std::string_view skill);
// {next_level, needed, remaining}, or an empty object at the highest level.
Json xp_to_next(const Json& record, const ContentDb& content, std::string_view skill);

// Milestone rows are returned as copies of the content rows, in content order.
Json milestones_at(const ContentDb& content, std::string_view skill, std::int64_t level);
Json next_milestone(const ContentDb& content, std::string_view skill, std::int64_t after_level);
Json active_milestones(const Json& record, const ContentDb& content, std::string_view skill);
double milestone_sum(const Json& record, const ContentDb& content, std::string_view skill, std::string_view type);
// The value of the last reached row of the type, null when none (or when it has no value).
Json milestone_latest(const Json& record, const ContentDb& content, std::string_view skill, std::string_view type);
bool unlock_active(const Json& record, const ContentDb& content, std::string_view id);

// Rounds the amount (halves away from zero, never below 0), adds it and returns one
// {skill, level, unlocks} record per level gained.
Json add_xp(Json& record, const ContentDb& content, std::string_view skill, double amount);

}  // namespace loamridge::Skills
