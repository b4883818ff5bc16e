// The pill's fixed tables: what a prop or a place on the map offers to TALK, and how a
// villager is named in it. Pure, so the tables are tested without a running game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace loamridge {
class ContentDb;
}

namespace loamridge::ActionPrompt {

// The prompt of a prop on a map; nothing when the prop is not in the table or its row
// belongs to another map, so the chain goes on.
std::optional<std::string> prop_prompt(std::string_view prop, std::string_view map_id, std::int64_t wood);
// The prompt of a "map:anchor" place; "" when it has none. The mine's two places name the
// desktop key, so they differ by touch mode.
std::string place_prompt(std::string_view place, bool touch);
// The content's name, else the id with its first letter raised.
std::string villager_name(const ContentDb& content, std::string_view id);

}  // namespace loamridge::ActionPrompt
