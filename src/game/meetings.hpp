// The texts of a meeting with a villager that need no node tree: when scent cases are
// offered, which map a shopkeeper sells on, the reward and tutorial lines, the gift lines.
#pragma once

#include <string>
#include <string_view>

#include "platform/json.hpp"
#include "record/content_db.hpp"

namespace loamridge::Meetings {

// No festival running and none held today.
bool scent_offers_allowed(const Json& record, const ContentDb& content);
// The one map a shopkeeper opens the shop on; "" for a villager who keeps none.
std::string vendor_home_map(std::string_view villager_id);
// The content villager's name, else the id.
std::string villager_name(const ContentDb& content, std::string_view id);
// The status line after a find goes home, from the first `scent_returned` event.
std::string reward_line(const ContentDb& content, const Json& returned);
// The first-case tutorial with the case's title and the sniff control for the input mode.
std::string scent_tutorial(const ContentDb& content, const Json& case_row, bool touch);
std::string gift_refusal_line(std::string_view villager_name, std::string_view code);
std::string gift_reaction_line(std::string_view reaction);
// The two beats of nana taking the shelter breakfast.
Json breakfast_beats();

}  // namespace loamridge::Meetings
