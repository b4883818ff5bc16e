// What one press of TALK does: the tile it is about, then the first of a fixed chain of
// answers that applies, ending with a villager in the cone ahead or "nothing nearby".
#include <cstdio>

#include "game/game_controller.hpp"
#include "game/hotbar.hpp"
#include "game/targeting.hpp"
#include "game/villagers.hpp"
#include "record/text_format.hpp"
#include "sim/animals.hpp"
#include "sim/economy.hpp"
#include "sim/farming.hpp"
#include "sim/forage.hpp"
#include "sim/rules.hpp"
#include "world/hero.hpp"
#include "world/overlays.hpp"
#include "world/tile_queries.hpp"
#include "world/world.hpp"

namespace loamridge {
namespace {

// The id a node on the villagers' layer stands for: a walking sprite or a sleeper's marker.
const std::string* villager_id_of(const Node* node) {
  // A dynamic_cast gives null for a node of another type, so any other node on the layer ends up
  // as null here. The returned pointer refers to a string reached through the node, so read or
  // copy it before the node can go away.
  if (const auto* sprite = dynamic_cast<const VillagerSprite*>(node)) return &sprite->villager_id();
  if (const auto* marker = dynamic_cast<const SleepFx*>(node)) return &marker->villager_id;
  return nullptr;
}

std::string name_or(const ContentDb& content, const std::string& id, const char* fallback) {
  const std::string name = json::get_str(content.item(id), "name");
  return name.empty() ? std::string(fallback) : name;
}

bool has_text(const Json& list, const std::string& text) {
  if (!list.is_array()) return false;
  for (const Json& v : list)
    if (v.is_string() && v.get_ref<const std::string&>() == text) return true;
  return false;
}

}  // namespace

// ---- targeting ----

Targeting::Scene GameController::_targeting_scene() const {
  // The scene borrows pointers into the world, the record and the content, so build a fresh one
  // for a query and drop it afterwards. A part that does not exist yet stays null, which the tile
  // test allows for. Only the villager tiles are copied, worked out once here so that testing many
  // tiles does not walk the layer again for each.
  Targeting::Scene scene;
  if (_world) {
    scene.world = &_world->world_map();
    scene.hens = &_world->hen_placements;
  }
  if (_game) scene.record = &_game->data;
  scene.content = _content;
  if (_villagers) {
    for (std::size_t i = 0; i < _villagers->child_count(); ++i) {
      const Node* node = _villagers->child(i);
      if (villager_id_of(node)) scene.villager_tiles.push_back(Targeting::tile_of_point(node->position()));
    }
  }
  return scene;
}

bool GameController::_tile_has_interaction(TilePos tile) const {
  return Targeting::tile_has_interaction(_targeting_scene(), tile);
}

// One scene serves both tests for every tile tried, so they all judge the same moment. Without a
// hero the result is a default TilePos.
TilePos GameController::_resolve_interaction_target() const {
  if (!_hero) return {};
  const Targeting::Scene scene = _targeting_scene();
  const auto villager_on = [&scene](TilePos t) {
    for (const TilePos v : scene.villager_tiles)
      if (v == t) return true;
    return false;
  };
  // The facing tile is tried first, then the tiles around the paws, then the paw tile itself. The
  // villager test matters only for that last case: a villager on the hero's own tile does not make
  // it the target.
  return Targeting::resolve_interaction_target(
      foot_tile(_hero->body.position), _hero->target_tile(), _hero->body.facing_vector,
      [&scene](TilePos t) { return Targeting::tile_has_interaction(scene, t); }, villager_on);
}

Node* GameController::_npc_node_at_tile(TilePos tile) const {
  if (!_villagers) return nullptr;
  for (std::size_t i = 0; i < _villagers->child_count(); ++i) {
    Node* node = _villagers->child(i);
    // When two villagers share a tile, the one earlier in the layer's child order is taken. The id
    // check comes first, so other nodes on the layer never match.
    if (villager_id_of(node) && Targeting::tile_of_point(node->position()) == tile) return node;
  }
  return nullptr;
}

std::string GameController::_npc_at_tile(TilePos tile) const {
  const Node* node = _npc_node_at_tile(tile);
  return node ? *villager_id_of(node) : std::string();
}

// A given tile is used as it stands; without one the same target search runs as for TALK, so both
// name the same villager.
std::string GameController::_focused_npc(std::optional<TilePos> tile) const {
  return _npc_at_tile(tile ? *tile : _resolve_interaction_target());
}

// The fallback for a villager who stands between tiles: of those in the cone ahead, the nearest by
// pixel distance. It needs no target tile, only the hero's position and facing.
Node* GameController::_nearby_npc_node() const {
  if (!_villagers || !_hero) return nullptr;
  const Vec2 hero{_hero->body.position.x, _hero->body.position.y};
  Node* best = nullptr;
  double best_distance = 0.0;
  for (std::size_t i = 0; i < _villagers->child_count(); ++i) {
    Node* node = _villagers->child(i);
    if (!villager_id_of(node) || !Targeting::npc_fallback_eligible(hero, node->position(), _hero->body.facing_vector))
      continue;
    const double d = hero.distance_to(node->position());
    // The strict comparison keeps the earlier child when two villagers are equally far away.
    if (!best || d < best_distance) {
      best = node;
      best_distance = d;
    }
  }
  return best;
}

std::string GameController::_nearby_npc() const {
  const Node* node = _nearby_npc_node();
  return node ? *villager_id_of(node) : std::string();
}

// ---- the chain ----

void GameController::_interact() {
  // During the sleep transition a press does nothing at all, not even turn a dialogue page.
  if (!_game || !_world || !_hero || sleep_transition()) return;
  // 1. An open dialogue only turns its page.
  if (_dialogue_is_open()) {
    _advance_dialogue();
    return;
  }
  Json& record = _game->data;
  const std::string map_id = _world->map_id();
  const TilePos paws = foot_tile(_hero->body.position);
  // 2.
  const TilePos tile = _resolve_interaction_target();
  // Asked with 0 here, so the early steps see the anchor of the target tile, while the place
  // lookup near the end asks with 1 and reaches wider.
  const std::string anchor = _world->nearby_anchor(tile, 0);
  const std::string prop = _world->prop_at(tile);
  const std::string key = Rules::tile_key(tile.x, tile.y);

  // 3. The festival's own targets.
  const Json& festival = Rules::lookup(record, {"run", "festival"});
  if (map_id == "plaza" && festival.is_object()) {
    if (_festival_pick_ball(tile)) return;
    // A race flag counts only while the flow is "race", and an empty anchor is ruled out before
    // the list is searched. Outside a race the same anchor falls through to the later steps.
    const bool flag = json::get_str(festival, "flow") == "race" && !anchor.empty() &&
                      has_text(Targeting::festival_flags(record, *_content), anchor);
    if (anchor == "stage" || anchor.starts_with("stall_") || flag) {
      _festival_interact(anchor);
      return;
    }
  }
  // 4. The market stall while it trades; closed, it lets the rest answer.
  if (map_id == "town" && anchor.starts_with("stall_") && Economy::vendor_open(record, *_content, "market")) {
    _open_shop("market");
    return;
  }
  // 5.
  if (Node* npc = _npc_node_at_tile(tile)) {
    // The villager comes before the props, so one standing on a bed or counter tile is talked to
    // and the prop waits.
    _interact_npc(npc);
    return;
  }
  // 6.
  if (prop == "mine_notes_board" && map_id == "mine") {
    const Json& notes = Rules::lookup(record, {"collections", "notes"});
    // Only an object or an array has entries to count; anything else, such as a record without
    // notes, shows 0 of 4.
    const std::size_t count = notes.is_object() || notes.is_array() ? notes.size() : 0;
    _set_status(printf_text("Mine notes · %d of 4 strata recorded.", static_cast<int>(count)));
    return;
  }
  // 7.
  if (prop == "bed" || prop == "nana_patchwork_bed") {
    if (map_id == "farmhouse") _confirm_sleep();
    else _set_status("Not your bed. Home is waiting.");
    return;
  }
  // 8. What stands on the farm's tile: a placed object comes back to the bag; an idle
  // machine goes to the machine handler, which loads it or picks it up.
  const Json& machine = json::at(json::get_obj(record, "machines"), key);
  // Machines are keyed by tile alone, without a map, so the map check keeps the same coordinates
  // elsewhere from finding a farm machine. For example, a machine at the key for (3, 4) must not
  // answer at (3, 4) in the town.
  const bool machine_here = map_id == "farm" && machine.is_object();
  // A machine without an item_id, or with a null one, is idle. Idle machines are handled at once,
  // busy ones only after the minecart.
  const bool machine_idle = machine_here && json::at(machine, "item_id").is_null();
  if (map_id == "farm") {
    const Json& placed = json::at(Rules::lookup(record, {"farm", "placed"}), key);
    if (!placed.is_null()) {
      const std::string type = json::get_str(placed, "type");
      if (Farming::pick_up(*_game, tile.x, tile.y).ok()) {
        _set_status(printf_text("Picked up %s.", name_or(*_content, type, "farm item").c_str()));
        _after_state_change();
      } else {
        _set_status(_game->bag_full_message());
      }
      // A placed object ends the chain whether or not it could be lifted, so a failed pick-up
      // never sets off a later step on the same press.
      return;
    }
    // A false result means the machine handler did not take the press, and the chain goes on.
    if (machine_idle && _interact_machine(tile)) return;
  }
  // 9.
  if (_world->minecart_at(tile, 1)) {
    _open_minecart();
    return;
  }
  // 10. A working or finished machine.
  if (machine_here && !machine_idle && _interact_machine(tile)) return;
  // 11. Forage on the tile, else under the paws.
  {
    ActionResult found = Farming::pick_up_forage(*_game, map_id, tile.x, tile.y);
    // Only "no_forage" leads to the second try. If the target tile holds forage but the bag is
    // full, the error stays "inventory_full" and the refusal is shown without looking under the
    // paws.
    if (found.error() == "no_forage") found = Farming::pick_up_forage(*_game, map_id, paws.x, paws.y);
    if (found.ok()) {
      const std::string id = json::get_str(found.json(), "item");
      _set_status(printf_text("Found %s · %s quality.", Hotbar::item_name(*_content, id).c_str(),
                              json::get_str(found.json(), "quality", "normal").c_str()));
      _answer_verb("forage");
      _after_state_change();
      _present_xp_events(found.events());
      _present_levelups(found["levelups"]);
      return;
    }
    // Any other error says nothing and lets the remaining steps answer.
    if (found.error() == "inventory_full") {
      _set_status(_game->bag_full_message());
      _deny_feedback();
      return;
    }
  }
  // 12.
  if (prop == "board" && map_id == "shelter") {
    _bundle_summary();
    return;
  }
  // 13. A counter trades only where its keeper works.
  if (prop == "counter" || prop == "counter2" || prop == "counter_smithy" || prop == "counter_wood") {
    // The map, not the counter prop, picks the vendor: "counter2" in the store still opens
    // "biscuit". On any other map the counter only gives a line of text.
    if (map_id == "store") _open_shop("biscuit");
    else if (map_id == "smithy") _open_shop("anvil");
    else if (map_id == "carpenter") _open_shop("maple");
    else _set_status("The counter is unattended.");
    return;
  }
  // 14.
  if (prop == "deputy_desk" && map_id == "house1") {
    _open_journal_at(Journal::TAB_CALENDAR);
    return;
  }
  // 15-21. The props that answer in words or hand over.
  if (prop == "iron_stove") {
    if (map_id == "house2") _cottage_bake();
    else _set_status("Nana's stove. The stew recipe stays hers.");
    return;
  }
  if (prop == "workbench" && map_id == "house3") {
    _cottage_fences();
    return;
  }
  if (prop == "furnace" && map_id == "smithy") {
    _set_status("Anvil's furnace. Craft your own from the Journal after some mining.");
    return;
  }
  if (prop == "sign") {
    _set_status(map_id == "mine" ? "Copper runs through rocks on floors 1–5." : "A wayfinder. Weathered, still standing.");
    return;
  }
  if (prop == "fireplace") {
    _set_status(map_id == "farmhouse" ? "Just the hearth. Craft a furnace from the Journal after some mining."
                                      : "A good fire. Someone tends it.");
    return;
  }
  if (prop == "stove") {
    _set_status("The stove cooks dinner, not ore.");
    return;
  }
  if (prop == "elevator" && map_id == "mine") {
    _mine_elevator();
    return;
  }
  // 22. A hen is petted once a day; either way the record has moved on.
  if (map_id == "coop") {
    // Asked with 1, while the tile test that picks the target asks with 0, so a hen beside the
    // target can be petted too.
    if (const std::string hen = _world->hen_at(tile, 1); !hen.empty()) {
      if (Animals::pet_hen(record, hen).ok()) {
        _answer_verb("pet");
        _set_status("Hen petted.");
      } else {
        _deny_feedback();
        _set_status("That hen has already had a cuddle today.");
      }
      _after_state_change();
      return;
    }
  }
  // 23. The places of the maps, by the nearest anchor.
  const std::string place = map_id + ":" + _world->nearby_anchor(tile, 1);
  if (place == "farm:bin") return _ship_first_item();
  if (place == "farmhouse:bed") return _confirm_sleep();
  if (place == "store:counter") return _open_shop("biscuit");
  if (place == "smithy:counter") return _open_shop("anvil");
  if (place == "carpenter:door") return _set_status("Maple's project counter is inside.");
  if (place == "coop:trough") return _animal_action("feed");
  if (place == "coop:nest") return _animal_action("collect");
  if (place == "coop:adopt") return _animal_action("adopt");
  if (place == "shelter:board") return _bundle_summary();
  if (place == "forest:pier") return _open_shop("salty");
  if (place == "farm:pond") return _fish_at("creek");
  if (place == "mine:ladder_down") return _enter_mine_floor(1);
  if (place == "mine:elevator") return _mine_elevator();
  // 24. A mine floor answers for itself, silently when nothing is there.
  if (is_mine_floor(map_id)) {
    _mine_interact(tile);
    return;
  }
  if (Node* npc = _nearby_npc_node()) {
    _interact_npc(npc);
    return;
  }
  _set_status("Nothing nearby needs attention.");
  _deny_feedback();
}

}  // namespace loamridge
