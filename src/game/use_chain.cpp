// What one press of USE does: the first step of a fixed priority chain that applies, the
// hoe and the can acting at their animation's contact frame, and the common finish.
#include <algorithm>
#include <cmath>

#include "game/game_controller.hpp"
#include "game/hotbar.hpp"
#include "sim/energy.hpp"
#include "sim/farming.hpp"
#include "sim/machines.hpp"
#include "sim/mine.hpp"
#include "sim/progression.hpp"
#include "sim/rules.hpp"
#include "sim/skills.hpp"
#include "sim/surface.hpp"
#include "world/tile_queries.hpp"

namespace loamridge {
namespace {

// Underscores become spaces, the letter after a space is raised and the rest are lowered, so
// "watering_can" gives "Watering Can". The casts to unsigned char matter because toupper and
// tolower are undefined for negative char values.
std::string capitalised(std::string text) {
  bool start = true;
  for (char& c : text) {
    if (c == '_') c = ' ';
    c = static_cast<char>(start ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
    start = c == ' ';
  }
  return text;
}

template <typename Table>
bool in(const Table& table, std::string_view value) {
  return std::find(table.begin(), table.end(), value) != table.end();
}

// A stack may carry its source crop under either of two keys. src_crop wins when both are set, and
// a null there falls through to srcCrop. The result may refer into the stack, so it must not
// outlive it.
const Json& src_crop_of(const Json& stack) {
  const Json& modern = json::at(stack, "src_crop");
  return modern.is_null() ? json::at(stack, "srcCrop") : modern;
}

}  // namespace

TilePrompt::Context GameController::_prompt_context() const {
  TilePrompt::RockTests rocks;
  // The rock tests hold a pointer to the live record, so they answer from its state when called,
  // and the context must not be kept longer than the game it was built from.
  const Json* record = &_game->data;
  rocks.mine_rock_at = [record](TilePos t) { return !Mine::rock_at(*record, t.x, t.y).empty(); };
  rocks.quarry_rock_at = [record](TilePos t) {
    // Broken rocks stay in the list and are passed over. A rock without a usable x or y reads as
    // -1 there, so it matches no tile from zero upward.
    for (const Json& rock : json::get_arr(Rules::lookup(*record, {"run", "quarry"}), "rocks"))
      if (json::whole_or(json::at(rock, "x"), -1) == t.x && json::whole_or(json::at(rock, "y"), -1) == t.y &&
          !json::truthy(json::at(rock, "broken")))
        return true;
    return false;
  };
  return TilePrompt::Context{_game->data, *_content, _world->world_map(), _hero ? _hero->body.facing : "S", rocks};
}

std::string GameController::_tile_action_prompt(const std::string& item_id, TilePos tile) const {
  // _prompt_context dereferences both pointers unchecked, so this test has to come first; without
  // a game or a world the prompt is empty.
  if (!_game || !_world) return {};
  return TilePrompt::tile_action_prompt(_prompt_context(), item_id, tile);
}

// Only a successful Energy::eat goes on to use up the selection. The stack is the caller's own
// copy, so it still describes the eaten item once the inventory has changed.
void GameController::_eat_stack(const Json& stack) {
  const std::string id = json::get_str(stack, "id");
  const ActionResult r = Energy::eat(*_game, id, json::at(stack, "quality"), src_crop_of(stack));
  if (!r.ok()) {
    _set_status("That cannot be eaten now.");
    _deny_feedback();
    return;
  }
  _set_status("Ate " + Hotbar::item_name(*_content, id) + ".");
  _record_agent_economy_events(r.events(), "eat");
  _settle_consumed_selection(stack);
  _answer_verb("eat");
  _after_state_change();
}

void GameController::_use_selected_tool() {
  if (!_game || !_world || !_hero) return;
  // 1-2. A stroke in progress eats the press; an open dialogue takes it.
  if (_tool_action_in_progress) return;
  if (_dialogue_is_open()) {
    _advance_dialogue();
    return;
  }
  Json& record = _game->data;
  // 3. A line out takes the press. 4. A diggable paw tile comes before everything on the ground.
  if (_use_fishing_press()) return;
  if (_use_scent_dig()) return;

  const std::string map_id = _world->world_map().map_id();
  // Tile and stack are read once, after the fishing and digging steps have passed the press on.
  // The steps below work from these copies, though placing an item reads the hero's tile again.
  const TilePos target = _hero->target_tile();
  const Json stack = _selected_item();
  const std::string id = json::get_str(stack, "id");

  // 5. A ripe crop is harvested whatever is held.
  if (map_id == "farm" || map_id == "greenhouse") {
    // The greenhouse keeps its own crops table inside the farm's record, under the same tile keys,
    // so the map decides which table is searched.
    const Json& farm = json::at(record, "farm");
    const Json& crops = map_id == "greenhouse" ? json::at(json::at(farm, "greenhouse"), "crops") : json::at(farm, "crops");
    const Json& crop = json::at(crops, Rules::tile_key(target.x, target.y));
    if (crop.is_object() && Farming::crop_is_mature(*_content, crop)) {
      // Harvesting goes through the hoe verb but without the swing, so it lands at the press
      // itself. The held id is still passed along, and ripe crops win over food in hand because
      // eating comes later in the chain.
      _finish_tool_result(_world->try_use_tool_area("hoe", target, _hero->body.facing, id, Json(), Json()));
      return;
    }
  }

  // 6. Food is eaten.
  if (Hotbar::is_food(*_content, stack)) {
    _eat_stack(stack);
    return;
  }

  // 7. A standing wisp answers a press that has nothing else to do here.
  if (_use_scent_miss(id, target)) return;

  // 8. The can refills at water on any map.
  if (id == "tool_can" && is_water_tile(_world->world_map(), target)) {
    // This must stay ahead of the pouring step, or a can facing water would pour there and not
    // fill.
    Farming::refill_can(*_game);
    _set_status("Watering can refilled.");
    if (_audio) _audio->play_sfx("water");
    _after_state_change();
    return;
  }

  // 9. The rod casts at water on the farm and in the forest.
  if (id == "bamboo_rod" && (map_id == "forest" || map_id == "farm") && is_water_tile(_world->world_map(), target)) {
    std::string water = "creek";
    if (map_id == "forest") {
      // With a pier anchor at y 20, forest tiles from row 14 downward count as pier water and row
      // 13 is still creek. A forest map without the anchor is all creek.
      if (const MapAnchor* pier = _world->world_map().map_data().find_anchor("pier");
          pier && target.y >= static_cast<int>(pier->y) - 6)
        water = "pier";
    }
    _fish_at(water);
    return;
  }

  // 10. A mine floor needs the pickaxe.
  if (is_mine_floor(map_id)) {
    // Whatever gets this far on a mine floor, the press ends in this step, so placeables, seeds,
    // the hoe and the can do nothing there.
    if (id != "tool_pick") {
      _set_hint(_platform_copy("select the pickaxe, then tap USE to mine.",
                               "select the pickaxe, then press c/space to mine."));
      _deny_feedback();
      return;
    }
    _mine_use(target);
    return;
  }

  // 11. The quarry; a miss there goes on to the surface hit.
  if (map_id == "mine" && id == "tool_pick" && !Rules::lookup(record, {"run", "quarry"}).empty()) {
    // A refused hit gives no message and falls through, so the same pickaxe press can still strike
    // an ordinary rock on this map.
    const ActionResult r = Mine::hit_quarry_rock(*_game, target.x, target.y);
    if (r.ok()) {
      _answer_verb("mine");
      _set_status(json::truthy(r.get("broken")) ? "Quarry rock broken." : "The quarry rock cracks.");
      _after_state_change();
      _present_xp_events(r.events());
      _present_levelups(r.get("levelups"));
      return;
    }
  }

  // 12. Axe and pickaxe on trees, stumps and rocks.
  if (id == "tool_axe" || id == "tool_pick") {
    const bool axe = id == "tool_axe";
    const ActionResult r = Surface::hit(*_game, _world->world_map().map_data(), map_id, target.x, target.y, axe ? "axe" : "pick");
    if (!r.ok()) {
      if (r.error() == "tool_out") _set_status(std::string("The ") + (axe ? "Axe" : "Pickaxe") + " is being upgraded.");
      else _set_status(std::string("Nothing here needs the ") + (axe ? "axe" : "pickaxe") + ".");
      _deny_feedback();
      return;
    }
    _record_agent_economy_events(r.events(), "surface");
    if (json::truthy(r.get("broken"))) {
      _set_status("Cleared " + Hotbar::item_name(*_content, json::as_text(r.get("item"))) + " ×" +
                  std::to_string(json::whole_or(r.get("qty"), 0)) + ".");
    } else {
      _set_status(capitalised(json::as_text(r.get("tool"))) + " · " + std::to_string(json::whole_or(r.get("hits_left"), 0)) +
                  " hits left.");
    }
    _answer_verb(axe ? "chop" : "mine");
    // The state is settled before the xp and level-up displays, the same order the quarry step and
    // _finish_tool_result keep.
    _after_state_change();
    _present_xp_events(r.events());
    _present_levelups(r.get("levelups"));
    return;
  }

  // 13. Placeables and machines.
  if (in(Farming::PLACEABLES, id)) {
    _place_selected_farm_item(id, false);
    return;
  }
  if (in(Machines::MACHINE_TYPES, id)) {
    _place_selected_farm_item(id, true);
    return;
  }

  // 14. The hoe, the can and seeds; the bare hand has nothing to do.
  const std::string facing = _hero->body.facing;
  if (id == "tool_hoe" || id == "tool_can") {
    const std::string tool = id == "tool_hoe" ? "hoe" : "watering_can";
    // The tile and facing are the press's, whatever the hero does before the contact frame.
    _start_contact_tool_action(id == "tool_hoe" ? "swing" : "pour", [this, tool, target, facing, id] {
      // The held id is copied as well, so choosing another slot in mid-stroke does not change what
      // the stroke does.
      _finish_tool_result(_world->try_use_tool_area(tool, target, facing, id, Json(), Json()));
    });
    return;
  }
  // An empty hand has an empty id and is ruled out before the seed lookup. Seeds have no stroke to
  // wait for and are sown at once, with the stack's quality and source crop handed on.
  if (!id.empty() && _content->crop_by_seed(id).is_object()) {
    _finish_tool_result(
        _world->try_use_tool_area("seeds", target, facing, id, json::at(stack, "quality"), src_crop_of(stack)));
    return;
  }
  _set_hint("Select a tool, seed, food, or placeable from the hotbar or BAG.");
  _deny_feedback();
}

// Holds the action back until the animation's contact frame. If there is no hero or the animation
// does not start, the action runs at once, so the verb still works without a stroke. A call during
// another stroke, or with an empty action, is dropped.
void GameController::_start_contact_tool_action(const std::string& animation, std::function<void()> action) {
  if (_tool_action_in_progress || !action) return;
  if (_hero && _hero->play_tool_animation(animation, true)) {
    _pending_tool_action = std::move(action);
    _tool_action_in_progress = true;
    _tool_lock_seconds = 0.0;
    return;
  }
  action();
}

void GameController::_on_tool_animation_contact(const std::string& /*kind*/) {
  if (!_tool_action_in_progress || !_pending_tool_action) return;
  // The action is taken out before it runs, so a second contact in the same stroke finds nothing
  // to do. The in-progress flag stays up until the animation finishes, which keeps further presses
  // out.
  auto action = std::move(_pending_tool_action);
  _pending_tool_action = nullptr;
  action();
}

// Lets presses through again. An action whose contact frame has not come by now is dropped, not
// run late.
void GameController::_on_tool_animation_finished(const std::string& /*kind*/) {
  _pending_tool_action = nullptr;
  _tool_action_in_progress = false;
}

// Common end for harvesting, hoeing, watering and sowing. The result is taken by value because the
// harvest part adds a field to it before passing it on.
void GameController::_finish_tool_result(ActionResult result) {
  const std::string message = json::as_text(result.get("message"));
  _set_status(message.empty() ? "Nothing happens." : message);
  if (!result.ok()) {
    _deny_feedback();
    return;
  }
  _record_agent_economy_events(result.events(), "farm_tool");
  Json levelups = Json::array();
  bool followup_owed = false;
  const std::string map_id = _world ? _world->world_map().map_id() : "";
  for (const Json& e : result.events()) {
    const std::string type = json::get_str(e, "type");
    if (type == "till" || type == "plant" || type == "water") {
      if (_audio) _audio->play_sfx(type);
    } else if (type == "xp") {
      const double amount = json::get_num(e, "amount", 0.0);
      // Level-ups are only gathered here and shown after the state change, so a result with
      // several xp events presents them together.
      const Json ups = Skills::add_xp(_game->data, *_content, json::get_str(e, "skill"), amount);
      for (const Json& u : ups) levelups.push_back(u);
      _present_skill_xp(json::get_str(e, "skill"), amount);
      // Xp events skip the first-goal test below; the others, including till, plant and water, are
      // offered to it.
      continue;
    }
    if (Progression::first_goal_event_claims(_game->data, *_content, map_id, e)) {
      json::ensure_obj(_game->data, "flags")["first_watered_crop"] = true;
      followup_owed = true;
    }
  }
  // An item in the result is what marks a harvest; tilling, sowing and watering are told apart by
  // their events.
  if (result.has("item")) {
    Json& flags = json::ensure_obj(_game->data, "flags");
    if (!json::truthy(json::at(flags, "first_harvest"))) flags["first_harvest"] = true;
    _answer_verb("harvest");
    const auto plot = Progression::marked_plot(*_content);
    const Json& anchor = json::get_obj(json::get_obj(_content->map_by_id("farm"), "anchors"), "first_task");
    // Only the marked plot on the farm counts as pledged. If that plot is (12, 9), a harvest at
    // (12, 9) qualifies, while one at (13, 9), or one flagged as greenhouse, does not.
    const bool pledged = map_id == "farm" && !anchor.empty() && result.get("greenhouse") != true &&
                         json::as_whole(result.get("x")) == plot.first && json::as_whole(result.get("y")) == plot.second;
    result.set("pledged_plot", pledged);
    // The breakfast rule reads the result as JSON, so pledged_plot has to be set before this call.
    // An empty answer means nothing was reserved, and the harvest message stays.
    const Json reserved = Progression::reserve_nana_breakfast(*_game, result.json());
    if (reserved.is_object() && !reserved.empty()) {
      _record_agent_economy_events(Json::array({reserved}), "nana_breakfast");
      _set_status("Nana's pawsnip is wrapped safely for the shelter.");
    }
  }
  _after_state_change();
  _present_levelups(levelups);
  // The story goes on only after the state change and the level-ups, and once at most, however
  // many events claimed the goal.
  if (followup_owed) _continue_day1_story_after_water();
}

void GameController::_place_selected_farm_item(const std::string& item_id, bool machine) {
  if (_world->world_map().map_id() != "farm") {
    _set_status("That item can only be placed on the farm.");
    _deny_feedback();
    return;
  }
  const TilePos t = _hero->target_tile();
  const std::string key = Rules::tile_key(t.x, t.y);
  // Tilled soil blocks placing only where the ground is tillable; a tilled entry on any other tile
  // is ignored.
  const bool blocked = _world->world_map().is_solid_tile(t) || is_reserved_building_tile(_world->world_map(), t) ||
                       (is_tillable(_world->world_map(), t) && json::has(Rules::lookup(_game->data, {"farm", "tilled"}), key));
  // Starting from a failure lets a blocked tile and a refusal by the placing rules share one exit,
  // and the placing call is not made at all for a blocked tile.
  ActionResult r = ActionResult::fail("occupied");
  if (!blocked) r = machine ? Machines::place(*_game, t.x, t.y, item_id) : Farming::place(*_game, t.x, t.y, item_id);
  if (!r.ok()) {
    _set_status("That tile is occupied.");
    _deny_feedback();
    return;
  }
  _set_status("Placed " + Hotbar::item_name(*_content, item_id) + ".");
  _record_agent_economy_events(r.events(), "farm_place");
  if (_audio) _audio->play_sfx("scoop");
  _settle_consumed_selection(Json{{"id", item_id}, {"qty", 1}});
  _after_state_change();
}

}  // namespace loamridge
