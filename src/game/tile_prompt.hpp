// What USE would do with the selected item on one tile, as the short prompt the HUD shows.
// A pure reading of the record, the content and the current map; nothing changes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "record/content_db.hpp"
#include "platform/json.hpp"
#include "record/map_data.hpp"

namespace loamridge::TilePrompt {

// Rocks of the day's mine floor and of the quarry, asked of the mine rules by the controller so
// the prompt stays free of them; an empty test finds no rock.
struct RockTests {
  std::function<bool(TilePos)> mine_rock_at;
  std::function<bool(TilePos)> quarry_rock_at;
};

struct Context {
  const Json& record;
  const ContentDb& content;
  const WorldMap& world;
  std::string_view facing;
  RockTests rocks = {};
};

// True while the smith holds that tool ("hoe", "can", "axe" or "pick").
bool tool_is_out(const Json& record, std::string_view tool);

std::string farm_action_prompt(const Context& ctx, std::string_view item_id, TilePos tile);
std::string tile_action_prompt(const Context& ctx, std::string_view item_id, TilePos tile);

}  // namespace loamridge::TilePrompt
