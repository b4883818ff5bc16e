/*
 * Applies a farm tool to one tile or to a tier-sized pattern of tiles and reports the outcome with
 * a message for the player. A use passes the map and soil checks first, then goes to one of the
 * Farming rules, which work on the game record; this code adds the wording and calls the refresh
 * callback after a success. The area form runs the single-tile form on its tiles and merges their
 * events into one result. The game pointer may be null, in which case tool use is refused.
 */
#include "world/farm_tools.hpp"

#include <algorithm>

#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/farming.hpp"
#include "sim/rules.hpp"
#include "world/tile_queries.hpp"

namespace loamridge {

namespace {

ActionResult refusal(std::string_view code, std::string_view message) {
  ActionResult r = ActionResult::fail(code);
  r.set("message", std::string(message));
  return r;
}

// A name that is not a string falls back to the id, so a message always has something to show.
std::string name_or_id(const Json& row, std::string_view id) {
  const Json& name = json::at(row, "name");
  return name.is_string() ? name.get<std::string>() : std::string(id);
}

}  // namespace

FarmTools::FarmTools(const WorldMap& world, GameState* game, std::function<void()> refresh_state)
    : _world(world), _game(game), _refresh_state(std::move(refresh_state)) {}

bool FarmTools::in_greenhouse() const { return _world.map_id() == "greenhouse"; }

// The greenhouse has its own crop table under "farm", so the same tile key can exist in both
// without a clash. The result is a reference, not a copy, so read it before running a rule that
// may change the record.
const Json& FarmTools::crop_at(TilePos tile) const {
  if (!_game) return json::null_value();
  const Json& farm = json::at(_game->data, "farm");
  const Json& plot = in_greenhouse() ? json::at(json::at(farm, "greenhouse"), "crops") : json::at(farm, "crops");
  return json::at(plot, Rules::tile_key(tile.x, tile.y));
}

void FarmTools::refresh() const {
  if (_refresh_state) _refresh_state();
}

std::string FarmTools::error_message(std::string_view code) const {
  if (code == "already_tilled") return "That patch is already tilled.";
  if (code == "not_tilled") return "Till the ground first.";
  if (code == "not_tillable") return "This ground can't be tilled.";
  if (code == "not_farmable") return "That tool needs farm soil.";
  if (code == "occupied") return "Something is already growing there.";
  if (code == "wrong_season") return "That seed is out of season.";
  if (code == "no_seed") return "You do not have that seed.";
  if (code == "empty_can") return "The watering can is empty.";
  if (code == "nothing_to_water") return "There is nothing there to water.";
  if (code == "already_watered") return "That crop has had its drink.";
  if (code == "tool_out") return "That tool is being upgraded.";
  if (code == "inventory_full") return _game ? _game->bag_full_message() : "Your backpack is full.";
  // Codes without a line of their own end here, so a new rule code needs an entry above to get a
  // specific message.
  return "Nothing happens.";
}

std::string FarmTools::result_message(const ActionResult& result) const {
  const Json& item = result.get("item");
  // An item marks a harvest and is tested before the events, so the harvest wording wins over
  // them.
  if (!item.is_null()) {
    const std::string id = json::as_text(item);
    const Json& row = _game ? _game->content.item(id) : json::null_value();
    const std::string quality = json::get_str(result.json(), "quality", "normal");
    return printf_text("%s harvested · %s quality", name_or_id(row, id).c_str(), quality.c_str());
  }
  // The first event of a known type decides the text and others are skipped, so an area use with
  // three "till" events still gives one sentence.
  for (const Json& event : result.events()) {
    const std::string type = json::get_str(event, "type");
    if (type == "till") return "Soft earth, ready for seed.";
    if (type == "plant") {
      const std::string crop = json::as_text(json::at(event, "crop"));
      const Json& row = _game ? _game->content.crop(crop) : json::null_value();
      return printf_text("%s planted.", name_or_id(row, crop).c_str());
    }
    if (type == "water") return "The soil drinks it in.";
  }
  return "Done.";
}

ActionResult FarmTools::try_use_tool(std::string_view tool, TilePos tile, std::string_view item_id, bool no_energy,
                                     const Json& quality, const Json& src_crop) {
  // This test must stay first, because the checks below read the record through the pointer.
  if (!_game) return refusal("no_game", "The full game state is not connected.");
  const std::string& map_id = _world.map_id();
  if (map_id != "farm" && map_id != "greenhouse") return refusal("not_farmable", "That tool needs farm soil.");
  if (!is_tillable(_world, tile)) return refusal("not_tillable", "The soil here is not farmable.");
  const bool greenhouse = in_greenhouse();
  if (greenhouse && tool == "seeds" && !greenhouse_plantable(_world, &_game->data, tile)) {
    return refusal("bed_locked", "Maple still needs to clear the east greenhouse beds.");
  }

  // Each branch below either fills this or returns, so it holds a value when it is read
  // afterwards.
  std::optional<ActionResult> rules;
  const Json& crop = crop_at(tile);
  // Ripeness is tested before the tool, so a mature crop is harvested whatever the player holds,
  // and the hoe or can does not act on it.
  if (crop.is_object() && Farming::crop_is_mature(_game->content, crop)) {
    rules = Farming::harvest(*_game, tile.x, tile.y, greenhouse);
  } else if (tool == "hoe") {
    if (greenhouse) return refusal("already_tilled", "The greenhouse bed is ready for seed.");
    rules = Farming::till(*_game, tile.x, tile.y, no_energy);
  } else if (tool == "seeds") {
    rules = Farming::plant(*_game, tile.x, tile.y, item_id, greenhouse, quality, src_crop);
  } else if (tool == "watering_can") {
    rules = Farming::water(*_game, tile.x, tile.y, greenhouse, no_energy);
  } else {
    return refusal("nothing", "Nothing happens.");
  }

  if (rules->ok()) {
    refresh();
    rules->set("ok", true);
    rules->set("message", result_message(*rules));
  } else {
    rules->set("ok", false);
    // Replaces any message with the wording for the rule's code; the record is not redrawn, as
    // refresh runs only on success.
    rules->set("message", error_message(rules->error()));
  }
  // `*rules` is an lvalue, so without the move the result would be copied.
  return std::move(*rules);
}

// Only the hoe and the can work on an area. Other tools, and a mature crop on the target tile,
// take the single-tile path.
ActionResult FarmTools::try_use_tool_area(std::string_view tool, TilePos tile, std::string_view facing,
                                          std::string_view item_id, const Json& quality,
                                          const Json& src_crop) {
  const bool hoe = tool == "hoe";
  const bool can = tool == "watering_can";
  if (!hoe && !can) return try_use_tool(tool, tile, item_id, false, quality, src_crop);
  // Without a record there is no tier to lay a pattern with; the single tile says why.
  if (!_game) return try_use_tool(tool, tile, item_id);

  const Json& crop = crop_at(tile);
  if (crop.is_object() && Farming::crop_is_mature(_game->content, crop)) return try_use_tool(tool, tile, item_id);

  // The can is stored under "can", not under its tool name "watering_can". A missing tier counts
  // as 0.
  const std::int64_t tier = json::whole_or(json::at(json::at(_game->data, "tool_tiers"), hoe ? "hoe" : "can"), 0);
  const auto offsets = Farming::aoe_offsets(Farming::aoe_for_tier(tier), facing);

  std::string first_code;
  // Turns true at the first tile that succeeds and is passed on as `no_energy`. If the first tile
  // is refused and the second works, the second still runs with false and the third is the first
  // to get true.
  bool paid = false;
  Json events = Json::array();
  for (const auto& offset : offsets) {
    const TilePos t{tile.x + offset.x, tile.y + offset.y};
    if (!is_tillable(_world, t)) {
      // Only the earliest refusal is kept, and it is reported only if no tile succeeds. With one
      // success the refused tiles go unmentioned.
      if (first_code.empty()) first_code = "not_tillable";
      continue;
    }
    ActionResult one = try_use_tool(tool, t, item_id, paid);
    if (!one.ok()) {
      if (first_code.empty()) first_code = one.error();
      continue;
    }
    paid = true;
    // Only the events are carried over; the message of each single tile is dropped and one is made
    // for the whole area below.
    for (const Json& e : one.events()) events.push_back(e);
  }

  if (!paid) {
    ActionResult r = ActionResult::fail(first_code);
    r.set("ok", false);
    std::string message;
    // Bare ground needs wording that fits the tool, since the general text for "not_tillable"
    // speaks of tilling even when the player is watering.
    if (hoe && first_code == "not_tillable") {
      message = "This ground can't be tilled.";
    } else if (can && first_code == "not_tillable") {
      message = "There is nothing here to water.";
    } else {
      message = error_message(first_code);
    }
    r.set("message", message);
    return r;
  }

  refresh();
  ActionResult r = ActionResult::success(std::move(events));
  r.set("ok", true);
  r.set("message", result_message(r));
  return r;
}

}  // namespace loamridge
