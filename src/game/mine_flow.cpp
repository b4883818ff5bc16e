// The mine from the controller's side: going down, the pickaxe, each frame's hazards, the
// elevator, the way back up, TALK on a floor and the hub's quarry.
#include "game/mine_flow.hpp"

#include "game/game_controller.hpp"
#include "game/hotbar.hpp"
#include "record/text_format.hpp"
#include "sim/mine.hpp"
#include "sim/rules.hpp"
#include "ui/audio_manager.hpp"
#include "world/hero.hpp"
#include "world/world.hpp"

namespace loamridge {
namespace {

// Gives a reference into the live record, or null when no run is under way, so callers need one
// test only. After a rule that may replace the run, call it again or work on a copy.
const Json& mine_run(const Json& record) {
  const Json& run = Rules::lookup(record, {"run", "mine"});
  return run.is_object() ? run : json::null_value();
}

// Both coordinates must be numbers before they are compared. Without that test, a spot with no
// coordinates would take the fallback -1 and match the tile (-1, -1).
bool on_tile(const Json& spot, TilePos t) {
  return spot.is_object() && json::at(spot, "x").is_number() && json::at(spot, "y").is_number() &&
         json::whole_or(json::at(spot, "x"), -1) == t.x && json::whole_or(json::at(spot, "y"), -1) == t.y;
}

}  // namespace

// ---- the quarry ----

std::vector<TilePos> GameController::_quarry_slots() const {
  if (!_world || !_game) return {};
  const WorldMap& map = _world->world_map();
  return MineFlow::quarry_slots(map.map_data(), map.map_id(), &_game->data);
}

void GameController::_enter_quarry_at_start() {
  if (!_game || !_world || _world->map_id() != "mine") return;
  const Json& record = _game->data;
  // Needs the bridge flag, and an empty quarry in the run: one already laid out is left as it is,
  // so loading the hub again does not refill it.
  if (!json::truthy(Rules::lookup(record, {"flags", "bridge"})) || !Rules::lookup(record, {"run", "quarry"}).empty())
    return;
  std::vector<Mine::Tile> tiles;
  for (const TilePos t : _quarry_slots()) tiles.push_back({t.x, t.y});
  Mine::enter_quarry(*_game, tiles);
  _world->refresh_state();
}

// ---- floors ----

void GameController::_enter_mine_floor(int floor) {
  if (!_game || !_world || !_hero) return;
  // The rule goes first because it creates the run, and the run names the template to load. If the
  // map then fails to load, the run has to be ended again, or the record would say the hero is
  // below while he stands on the hub.
  const ActionResult r = Mine::enter_floor(*_game, floor);
  if (!r.ok()) {
    _set_status(printf_text("The mine route is closed: %s.", r.error().c_str()));
    return;
  }
  const std::string template_id = json::get_str(mine_run(_game->data), "template");
  if (!_world->load_map(template_id)) {
    // A floor the hero cannot stand on is no floor: he stays on the hub.
    Mine::exit_mine(*_game);
    _set_status("The mine route is closed: no_map.");
    return;
  }
  if (_audio) _audio->play_sfx("door");
  _hero->set_spawn(_world->anchor_position("entry"));
  // find_hotbar_item gives a negative index when no pickaxe is on the hotbar, and slot 0 is
  // selected then. The held item is synced afterwards so that it matches the new slot.
  const int pick = Hotbar::find_hotbar_item(*_game, "tool_pick");
  _selected_slot = pick >= 0 ? pick : 0;
  _sync_held_item();
  _update_camera_limits();
  _spawn_npcs();  // the hub's villagers are not drawn below
  _warp_cooldown = MineFlow::FLOOR_WARP_COOLDOWN;
  _set_status(printf_text("Mine floor %d · break rocks until the ladder appears.", floor));
  _after_state_change();
}

void GameController::_mine_use(TilePos tile) {
  if (!_game || !_world) return;
  if (json::get_str(_selected_item(), "id") != "tool_pick") {
    _set_hint(_platform_copy("select the pickaxe, then tap USE to mine.", "select the pickaxe, then press c/space to mine."));
    _deny_feedback();
    return;
  }
  const ActionResult r = Mine::hit_rock(*_game, tile.x, tile.y);
  if (!r.ok()) {
    // Every refusal other than tool_out is told as a missing rock.
    _set_status(r.error() == "tool_out" ? "The Pickaxe is being upgraded." : "There is no rock there.");
    _deny_feedback();
    return;
  }
  _answer_verb("mine");
  // The ladder result is looked at only for a broken rock; a hit that leaves it standing reports
  // the crack alone.
  if (json::truthy(r.get("broken")))
    _set_status(json::truthy(r.get("ladder")) ? "Rock broken · ladder found!" : "Rock broken");
  else
    _set_status("The rock cracks.");
  _after_state_change();
  _present_xp_events(r.events());
  _present_levelups(r.get("levelups"));
}

// ---- hazards ----

void GameController::_update_mine_hazards(double dt) {
  if (!_game || !_world || !_hero) return;
  // Both tests are needed: the map must be a floor and the record must hold a run, so no hazard
  // steps on the hub or on a floor whose run has ended.
  if (!is_mine_floor(_world->map_id()) || mine_run(_game->data).is_null()) return;
  const TilePos t = foot_tile(_hero->body.position);
  // The rule counts in milliseconds, so a dt of 0.016 is passed as 16.
  const Json events = Mine::step_hazards(*_game, {t.x, t.y}, dt * 1000.0);
  // Most of the cost is kept out of quiet frames here: the world is refreshed only when a hazard
  // did something.
  if (events.empty()) return;
  _world->refresh_state();
  _handle_mine_hazard_events(events);
}

void GameController::_handle_mine_hazard_events(const Json& events) {
  if (!events.is_array()) return;
  for (const Json& e : events) {
    // Experience comes mixed in with the hazard events and has its own display, so it is taken out
    // before hazard_reaction sees it.
    if (json::get_str(e, "type") == "xp_applied") {
      _present_skill_xp(json::get_str(e, "skill"), json::get_num(e, "amount", 0.0));
      _present_levelups(json::at(e, "levelups"));
      continue;
    }
    const MineFlow::HazardReaction react = MineFlow::hazard_reaction(e);
    // Fainting ends the day at once, and the events after it in the list are dropped, so none of
    // them overwrites what _sleep shows.
    if (react.faint) {
      _sleep("faint");
      return;
    }
    if (!react.status.empty()) _set_status(react.status);
    if (!react.sound.empty() && _audio) _audio->play_sfx(react.sound);
  }
}

// ---- the elevator and the way up ----

void GameController::_mine_elevator() {
  if (!_game || !_world) return;
  const Json& run = mine_run(_game->data);
  // Stays unset when there is no run, as on the hub, which lets elevator_rows tell "on no floor"
  // from a floor number.
  std::optional<std::int64_t> current;
  if (run.is_object()) current = json::whole_or(json::at(run, "floor"), 0);
  _open_selection_menu("elevator", "Mine Elevator",
                       MineFlow::elevator_rows(Mine::elevator_floors(_game->data), is_mine_floor(_world->map_id()), current));
}

void GameController::_travel_by_elevator(int floor) {
  if (!_game || !_world || !_hero) return;
  // Must be read before load_map, which changes the map id; it decides below how a failure is
  // undone and whether the hub's villagers are cleared.
  const bool from_hub = !is_mine_floor(_world->map_id());
  const ActionResult r = Mine::use_elevator(*_game, floor);
  if (!r.ok()) {
    _set_status("That elevator floor is still locked.");
    return;
  }
  if (!_world->load_map(json::get_str(mine_run(_game->data), "template"))) {
    // Left below, a floor without its run would give the hero no way up.
    if (from_hub) Mine::exit_mine(*_game);
    else _exit_mine_to_hub();
    // Set after the exit, because _exit_mine_to_hub writes its own status and would replace this
    // one.
    _set_status("That elevator floor is still locked.");
    return;
  }
  _hero->set_spawn(_world->anchor_position("entry"));
  _update_camera_limits();
  if (from_hub) _spawn_npcs();  // between floors the layer is empty already
  _set_status(printf_text("Elevator · floor %d", floor));
  _after_state_change();
}

// The shared way out, used by the exit tile and by floors that fail to load. The hub is loaded
// before the spawn is set, since the entry anchor is looked up on the current map.
void GameController::_exit_mine_to_hub() {
  if (!_game || !_world || !_hero) return;
  Mine::exit_mine(*_game);
  _world->load_map("mine");
  _hero->set_spawn(_world->anchor_position("entry"));
  _update_camera_limits();
  _spawn_npcs();
  _warp_cooldown = MineFlow::FLOOR_WARP_COOLDOWN;
  _set_status("Back at the mine entrance.");
  _after_state_change();
}

// ---- TALK on a floor ----

std::string GameController::_mine_chest_line(const ActionResult& r) const {
  if (r.ok()) return "The Golden Bone—and a trapdoor into the Deep.";
  if (r.error() == "inventory_full") return "The bone and geodes wait. " + _game->bag_full_message();
  return "The chest is empty.";
}

std::string GameController::_mine_event_line(const ActionResult& r, const Json& event) const {
  // The kind comes from the floor's event as it was before the claim, while the healed amount
  // comes from the claim's own result.
  const bool spring = json::get_str(event, "type") == "spring";
  if (r.ok()) {
    const Json& first = r.events().empty() ? json::empty_object() : r.events()[0];
    return spring ? printf_text("The Deep spring restored %d HP.", static_cast<int>(json::whole_or(json::at(first, "healed"), 0)))
                  : "The Deep cache held geodes and moonstone.";
  }
  if (r.error() == "full_health") return "The spring is clear. Come back when you are hurt.";
  if (r.error() == "already_claimed") return spring ? "The spring is quiet." : "The cache is empty.";
  if (r.error() == "inventory_full") return "The cache rewards wait. " + _game->bag_full_message();
  // An unlisted error gives an empty line, which _finish_mine_talk and the exit step both take as
  // "leave the status alone".
  return {};
}

// Refusals pass through here too, so the state change is announced whether or not the chest or
// event gave anything.
void GameController::_finish_mine_talk(const std::string& line) {
  if (!line.empty()) _set_status(line);
  _after_state_change();
}

void GameController::_mine_interact(TilePos tile) {
  if (!_game || !_world || !_hero) return;
  const Json run = mine_run(_game->data);  // a copy: the rules below replace the record's
  if (run.is_null()) return;
  const std::string prop = _world->prop_at(tile);

  // 1. A strata landmark's note.
  if (prop == "strata_landmark") {
    // A landmark tile ends the talk whatever the result, and only a newly recorded note counts as
    // a state change. Errors not named here pass without a status.
    const ActionResult r = Mine::examine_discovery(*_game);
    if (r.error() == "already_found") {
      _set_status("That stratum's note is already in the almanac.");
    } else if (r.error() == "no_discovery") {
      _set_status("This stratum holds no note yet.");
    } else if (r.ok()) {
      const std::string title = json::get_str(r.get("discovery"), "title", "Mine note");
      const Json& first = r.events().empty() ? json::empty_object() : r.events()[0];
      _set_status(printf_text(json::truthy(json::at(first, "delivered")) ? "%s · recorded and packed."
                                                                          : "%s · recorded; the note waits with pending rewards.",
                              title.c_str()));
      _after_state_change();
    }
    return;
  }
  // 2. The ladder down.
  if (on_tile(json::at(run, "ladder_at"), tile)) {
    if (!Mine::descend(*_game).ok()) return;
    // Read from the record again, because the local run still describes the floor just left: going
    // from floor 3 to 4, it would still say 3.
    const std::int64_t floor = json::whole_or(json::at(mine_run(_game->data), "floor"), 0);
    if (!_world->load_map(json::get_str(mine_run(_game->data), "template"))) {
      // A floor that cannot be shown is no floor: back up, told as going down is.
      _exit_mine_to_hub();
      _set_status("The mine route is closed: no_map.");
      return;
    }
    _hero->set_spawn(_world->anchor_position("entry"));
    _update_camera_limits();
    _set_status(printf_text("Mine floor %d", static_cast<int>(floor)));
    _after_state_change();
    return;
  }
  // 3. The way up. The templates put the chest and the deep events on the exit itself, so
  // there an unopened chest or an unclaimed event answers first; a refusal there takes the
  // hero up with its line, so a full bag or full health never keeps him below.
  const Json& up = json::at(run, "exit").is_object() ? json::at(run, "exit") : json::at(run, "up");
  // The chest and event come from the copied run, so the claimed test and the line's wording rest
  // on the state before this talk changed it.
  const Json& chest = json::at(run, "chest");
  const Json& event = json::at(run, "event");
  if (on_tile(up, tile)) {
    std::string held_back;
    // Whether the chest was opened is a flag on the whole record, not part of the run, so it is
    // read live and holds across runs.
    if (on_tile(chest, tile) && !json::truthy(Rules::lookup(_game->data, {"flags", "mine_chest_opened"}))) {
      const ActionResult r = Mine::open_chest(*_game);
      // Success returns before the exit below, so the hero stays on the floor after taking the
      // goods.
      if (r.ok()) return _finish_mine_talk(_mine_chest_line(r));
      held_back = _mine_chest_line(r);
    } else if (on_tile(event, tile) && !json::truthy(json::at(event, "claimed"))) {
      const ActionResult r = Mine::claim_deep_event(*_game);
      if (r.ok()) return _finish_mine_talk(_mine_event_line(r, event));
      held_back = _mine_event_line(r, event);
    }
    _exit_mine_to_hub();
    // Comes after the exit so that the refusal replaces "Back at the mine entrance." and the
    // player learns what was left behind.
    if (!held_back.empty()) _set_status(held_back);
    return;
  }
  // 4. The floor's chest.
  if (on_tile(chest, tile)) return _finish_mine_talk(_mine_chest_line(Mine::open_chest(*_game)));
  // 5. The elevator beside the entry, or its prop.
  const Json& entry = json::at(run, "entry");
  // Counts the entry tile and its eight neighbours. With the entry at (5, 5), tile (6, 4) is 1
  // away and opens the menu, while (7, 5) is 2 away and does not. The fallback -99 puts an entry
  // without coordinates far from any tile on the map.
  const bool by_entry = json::truthy(json::at(run, "elevator")) && entry.is_object() &&
                        std::max(std::abs(json::whole_or(json::at(entry, "x"), -99) - tile.x),
                                 std::abs(json::whole_or(json::at(entry, "y"), -99) - tile.y)) <= 1;
  if (by_entry || prop == "elevator") {
    _mine_elevator();
    return;
  }
  // 6. A deep spring or cache.
  if (on_tile(event, tile)) return _finish_mine_talk(_mine_event_line(Mine::claim_deep_event(*_game), event));
  // 7. Nothing: no line, no refusal.
}

}  // namespace loamridge
