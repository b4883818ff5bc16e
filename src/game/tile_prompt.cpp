/*
 * Works out the USE prompt for one item on one tile by reading the record, content and map; an
 * empty string means no prompt. tile_action_prompt asks farm_action_prompt first and returns its
 * answer if there is one, then tries fishing, rocks, trees and placing in turn. The farm part puts
 * a ripe crop ahead of whatever is held, then hands over to the hoe, can or seed check. Because
 * the first match wins, the order of the tests decides the prompt.
 */
#include "game/tile_prompt.hpp"

#include <algorithm>

#include "sim/farming.hpp"
#include "sim/machines.hpp"
#include "sim/rules.hpp"
#include "sim/surface.hpp"
#include "world/tile_queries.hpp"

namespace loamridge::TilePrompt {
namespace {

bool on_farm_maps(std::string_view map_id) { return map_id == "farm" || map_id == "greenhouse"; }

// Greenhouse crops sit in their own table under the farm, so the same tile key can name two
// different crops. Maps without crops give null.
const Json& farm_crop_at(const Context& ctx, TilePos tile) {
  const std::string_view map_id = ctx.world.map_id();
  if (!on_farm_maps(map_id)) return json::null_value();
  const Json& farm = json::at(ctx.record, "farm");
  const Json& crops = map_id == "greenhouse" ? json::at(json::at(farm, "greenhouse"), "crops") : json::at(farm, "crops");
  return json::at(crops, Rules::tile_key(tile.x, tile.y));
}

bool has_key(const Json& record, std::initializer_list<std::string_view> path, TilePos tile) {
  return json::has(Rules::lookup(record, path), Rules::tile_key(tile.x, tile.y));
}

bool bag_has(const Json& record, std::string_view id) {
  // A stack that is still listed with a quantity of 0 does not count as having the item.
  for (const Json& stack : json::get_arr(record, "inventory"))
    if (json::get_str(stack, "id") == id && json::whole_or(json::at(stack, "qty"), 0) > 0) return true;
  return false;
}

std::int64_t tier_of(const Json& record, std::string_view tool) {
  // A missing tier is 0, and a stored value outside 0 to 3 is pulled back into that range, so 7
  // acts as 3.
  return std::clamp<std::int64_t>(json::whole_or(json::at(json::at(record, "tool_tiers"), tool), 0), 0, 3);
}

bool is_placeable_or_machine(std::string_view id) {
  return std::find(Farming::PLACEABLES.begin(), Farming::PLACEABLES.end(), id) != Farming::PLACEABLES.end() ||
         std::find(Machines::MACHINE_TYPES.begin(), Machines::MACHINE_TYPES.end(), id) !=
             Machines::MACHINE_TYPES.end();
}

template <typename Table>
bool in(const Table& table, std::string_view value) {
  return std::find(table.begin(), table.end(), value) != table.end();
}

std::string hoe_prompt(const Context& ctx, TilePos tile) {
  if (ctx.world.map_id() != "farm" || tool_is_out(ctx.record, "hoe")) return {};
  // The offsets depend on the hoe's tier and the facing. One free tile in the area is enough for
  // the prompt, even if the tile aimed at is already tilled.
  for (const auto& o : Farming::aoe_offsets(Farming::aoe_for_tier(tier_of(ctx.record, "hoe")), ctx.facing)) {
    const TilePos t{tile.x + o.x, tile.y + o.y};
    if (!is_tillable(ctx.world, t)) continue;
    if (has_key(ctx.record, {"farm", "tilled"}, t) || has_key(ctx.record, {"farm", "crops"}, t) ||
        has_key(ctx.record, {"farm", "placed"}, t) || has_key(ctx.record, {"machines"}, t))
      continue;
    return "USE · hoe";
  }
  return {};
}

std::string can_prompt(const Context& ctx, TilePos tile) {
  // Water is tested before the map and the charges, because an empty can must still be offered a
  // refill.
  if (is_water_tile(ctx.world, tile)) return "USE · refill";
  const std::string_view map_id = ctx.world.map_id();
  if (!on_farm_maps(map_id) || tool_is_out(ctx.record, "can")) return {};
  const Json& charges = Rules::lookup(ctx.record, {"run", "can_charges"});
  // No stored charge count does not block watering; only a stored count of 0 or less does.
  if (!charges.is_null() && json::whole_or(charges, 0) <= 0) return {};
  const bool greenhouse = map_id == "greenhouse";
  const Json& farm = json::at(ctx.record, "farm");
  const Json& crops = greenhouse ? json::at(json::at(farm, "greenhouse"), "crops") : json::at(farm, "crops");
  for (const auto& o : Farming::aoe_offsets(Farming::aoe_for_tier(tier_of(ctx.record, "can")), ctx.facing)) {
    const TilePos t{tile.x + o.x, tile.y + o.y};
    if (!is_tillable(ctx.world, t)) continue;
    const std::string key = Rules::tile_key(t.x, t.y);
    const Json& crop = json::at(crops, key);
    if (crop.is_object()) {
      if (!json::truthy(json::at(crop, "watered"))) return "USE · water";
      // A watered crop settles its tile. Without this step the tile would go on to the soil test,
      // which is meant for tilled ground with no crop.
      continue;
    }
    if (!greenhouse && json::has(json::get_obj(farm, "tilled"), key) && !Farming::soil_is_wet(ctx.record, key))
      return "USE · water";
  }
  return {};
}

std::string seed_prompt(const Context& ctx, std::string_view seed_id, const Json& crop_row, TilePos tile) {
  const std::string_view map_id = ctx.world.map_id();
  if (!on_farm_maps(map_id)) return {};
  // The season filter applies in the greenhouse as well as on the farm, and a record without a
  // season counts as spring.
  const std::string season = json::get_str(ctx.record, "season", "spring");
  bool in_season = false;
  for (const Json& s : json::get_arr(crop_row, "seasons"))
    if (s.is_string() && s.get<std::string>() == season) in_season = true;
  if (!in_season || !bag_has(ctx.record, seed_id)) return {};
  if (!farm_crop_at(ctx, tile).is_null()) return {};
  // The greenhouse has its own test for plantable tiles, while the farm needs a tillable tile that
  // is already tilled.
  if (map_id == "greenhouse") return greenhouse_plantable(ctx.world, &ctx.record, tile) ? "USE · plant" : "";
  if (is_tillable(ctx.world, tile) && has_key(ctx.record, {"farm", "tilled"}, tile)) return "USE · plant";
  return {};
}

}  // namespace

bool tool_is_out(const Json& record, std::string_view tool) {
  const Json& pending = json::at(record, "tool_pending");
  return pending.is_object() && json::as_text(json::at(pending, "tool")) == tool;
}

std::string farm_action_prompt(const Context& ctx, std::string_view item_id, TilePos tile) {
  const Json& crop = farm_crop_at(ctx, tile);
  // Tested before the item, so a ripe crop shows the harvest prompt whatever is held, even with
  // empty paws.
  if (crop.is_object() && Farming::crop_is_mature(ctx.content, crop)) return "USE · harvest";
  if (item_id == "tool_hoe") return hoe_prompt(ctx, tile);
  if (item_id == "tool_can") return can_prompt(ctx, tile);
  const Json& crop_row = ctx.content.crop_by_seed(item_id);
  if (!item_id.empty() && crop_row.is_object()) return seed_prompt(ctx, item_id, crop_row, tile);
  return {};
}

std::string tile_action_prompt(const Context& ctx, std::string_view item_id, TilePos tile) {
  std::string farm = farm_action_prompt(ctx, item_id, tile);
  if (!farm.empty()) return farm;
  const std::string_view map_id = ctx.world.map_id();
  if (item_id == "bamboo_rod" && (map_id == "farm" || map_id == "forest") && is_water_tile(ctx.world, tile))
    return "USE · fish";
  // Calling an empty std::function throws, so each test is checked for presence before it is
  // called.
  if (item_id == "tool_pick" && is_mine_floor(map_id) && ctx.rocks.mine_rock_at && ctx.rocks.mine_rock_at(tile))
    return "USE · pick";
  if (item_id == "tool_pick" && map_id == "mine" && !Rules::lookup(ctx.record, {"run", "quarry"}).is_null() &&
      ctx.rocks.quarry_rock_at && ctx.rocks.quarry_rock_at(tile))
    return "USE · pick";
  if (item_id == "tool_axe" || item_id == "tool_pick") {
    // A negative index means no decor on the tile, and it must be ruled out before the cast to
    // size_t below.
    const int index = Surface::decor_index_at(ctx.world.map_data(), tile.x, tile.y);
    if (index >= 0) {
      // Removed decor is remembered by map and position in the decor list, not by tile. The index
      // used for this key must therefore be the same one that reads the prop.
      const bool gone = json::truthy(json::at(Rules::lookup(ctx.record, {"run", "surface", "gone"}),
                                              Surface::decor_key(map_id, static_cast<std::size_t>(index))));
      const std::string& prop = ctx.world.map_data().decor[static_cast<std::size_t>(index)].prop;
      if (!gone) {
        // A prop that does not suit the tool, or a tool that is away, gives no prompt here but
        // does not return; the checks below still run.
        if (item_id == "tool_pick" && in(Surface::ROCK_PROPS, prop) && !tool_is_out(ctx.record, "pick"))
          return "USE · pick";
        if (item_id == "tool_axe" && (in(Surface::TREE_PROPS, prop) || prop == "stump") &&
            !tool_is_out(ctx.record, "axe"))
          return "USE · chop";
      }
    }
  }
  if (is_placeable_or_machine(item_id)) {
    // An item of this kind is settled in this block: the prompt is "place" or nothing.
    if (map_id != "farm" || !bag_has(ctx.record, item_id)) return {};
    // The tile must be free of everything that can occupy it: solid ground, building space, tilled
    // soil, crops, placed objects and machines.
    if (ctx.world.is_solid_tile(tile) || is_reserved_building_tile(ctx.world, tile) ||
        has_key(ctx.record, {"farm", "tilled"}, tile) || has_key(ctx.record, {"farm", "crops"}, tile) ||
        has_key(ctx.record, {"farm", "placed"}, tile) || has_key(ctx.record, {"machines"}, tile))
      return {};
    return "USE · place";
  }
  return {};
}

}  // namespace loamridge::TilePrompt
