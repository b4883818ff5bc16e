/*
 * Puts villagers on the current map by their schedule and moves them as it changes. The Villagers
 * functions turn written maps and anchors into tiles, _npc_slot_resolved builds a place from them,
 * and _spawn_npcs or _update_npcs_for_time turns places into sprites or sleep markers. A sprite
 * then works through its queue of foot points in process, whether it is walking, patrolling or
 * leaving. _npc_prev_map remembers a villager's last map between passes, which decides whether a
 * newcomer comes in by a door; _spawn_npcs rebuilds the layer and fills that memory.
 */
#include "game/villagers.hpp"

#include <array>
#include <cmath>
#include <set>

#include "game/game_controller.hpp"
#include "platform/canvas.hpp"
#include "platform/host.hpp"
#include "record/map_data.hpp"
#include "sim/npcs.hpp"
#include "sim/residents.hpp"
#include "sim/rules.hpp"
#include "ui/feel.hpp"
#include "world/hero.hpp"
#include "world/overlays.hpp"
#include "world/world.hpp"

namespace loamridge {

namespace {

constexpr double NPC_WALK_SPEED_PX = NPC_WALK_TILES_PER_SEC * TILE_SIZE;
// Upper bound for the file probing in available_frames, so frame numbers run from 0 to 7.
constexpr int MAX_FRAMES = 8;
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> MAP_ALIASES = {{
    {"shop", "store"},
    {"shelter_hall", "shelter"},
    {"festival_plaza", "plaza"},
}};
// The keys use map names that have already been through MAP_ALIASES. "shelter_hall:desk" is first
// read as map "shelter", then matches "shelter:desk" and ends at "board"; a key written with
// "shelter_hall" would never match.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> ANCHOR_ALIASES = {{
    {"town:bruno_house_door", "home_bruno"},
    {"town:plaza_bench", "plaza"},
    {"town:shop_door", "store_door"},
    {"smithy:anvil", "counter"},
    {"forest:clearing", "entry_north"},
    {"shelter:desk", "board"},
    {"plaza:bench", "crowd_1"},
}};
constexpr std::array<std::string_view, 4> FACINGS = {"N", "E", "S", "W"};

std::string frame_file(std::string_view id, std::string_view facing, int frame) {
  return "assets/art/char." + std::string(id) + "." + std::string(facing) + "." + std::to_string(frame) + ".png";
}

// The length test has to come first, as the unsigned subtraction would wrap for a text shorter
// than the tail.
bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Converting a double outside int's range is undefined, so far-off values give 0. NaN fails both
// comparisons and gives 0 as well.
int depth_of(double y) { return (y > -1e9 && y < 1e9) ? static_cast<int>(y) : 0; }

}  // namespace

namespace Villagers {

std::string alias_map(std::string_view map) {
  for (const auto& [written, used] : MAP_ALIASES)
    if (written == map) return std::string(used);
  return std::string(map);
}

// The reverse of alias_map: "store" gives "shop". The map's own name is not in the list, and a map
// without aliases gives an empty one.
std::vector<std::string> map_aliases_of(std::string_view map) {
  std::vector<std::string> written_names;
  for (const auto& [written, used] : MAP_ALIASES)
    if (used == map) written_names.emplace_back(written);
  return written_names;
}

std::string alias_anchor(std::string_view resolved_map, std::string_view anchor) {
  const std::string key = std::string(resolved_map) + ":" + std::string(anchor);
  for (const auto& [written, used] : ANCHOR_ALIASES)
    if (written == key) return std::string(used);
  return std::string(anchor);
}

// Turns the ways a position can be written into one map, x and y. A position with its own map is
// used as written, without aliases; bare coordinates take the slot's map, or the farm; anything
// else is read as anchor text. An object with both an anchor and coordinates goes by the anchor
// unless it names a map.
Json resolve_position(const ContentDb& content, const Json& at, std::string_view slot_map) {
  if (at.is_object() && at.contains("map"))
    return Json{{"map", json::get_str(at, "map")}, {"x", json::get_int(at, "x", 1)}, {"y", json::get_int(at, "y", 1)}};
  if (at.is_object() && !at.contains("anchor") && (at.contains("x") || at.contains("y"))) {
    const std::string map = slot_map.empty() ? std::string("farm") : alias_map(slot_map);
    return Json{{"map", map}, {"x", json::get_int(at, "x", 1)}, {"y", json::get_int(at, "y", 1)}};
  }
  std::string text = json::get_str(at, "anchor");
  if (text.empty()) text = "farm:start";
  // "festival_plaza:bench" splits into map "plaza" and anchor "crowd_1" once both aliases are
  // applied. Text without a colon is all map name and gets the anchor "start", and anything after
  // a second colon is cut off.
  const auto colon = text.find(':');
  const std::string written_map = text.substr(0, colon);
  std::string name = colon == std::string::npos ? "start" : text.substr(colon + 1);
  if (const auto more = name.find(':'); more != std::string::npos) name = name.substr(0, more);
  if (name.empty()) name = "start";
  const std::string map = alias_map(written_map);
  const std::string anchor = alias_anchor(map, name);
  int x = 1, y = 1;
  const Json& anchors = json::get_obj(content.map_by_id(map), "anchors");
  if (const Json& found = json::at(anchors, anchor); found.is_object()) {
    x = static_cast<int>(json::get_int(found, "x", 1));
    y = static_cast<int>(json::get_int(found, "y", 1));
  } else if (!anchors.empty()) {
    // An unknown anchor falls back to the map's first one, so the villager still stands at a named
    // spot; with no anchors at all the tile stays (1, 1).
    const Json& first = anchors.begin().value();
    x = static_cast<int>(json::get_int(first, "x", 1));
    y = static_cast<int>(json::get_int(first, "y", 1));
  }
  return Json{{"map", map}, {"x", x}, {"y", y}};
}

// Counts from frame 0 and stops at the first gap, so files 0, 1 and 3 give 2.
int available_frames(AssetStore& assets, std::string_view id, std::string_view facing) {
  int n = 0;
  while (n < MAX_FRAMES && assets.exists(frame_file(id, facing, n))) ++n;
  return n;
}

// The longer axis wins and a tie goes to the vertical one: 10 right and 10 up faces N. A leg of no
// length also gives N.
std::string leg_facing(Vec2 from, Vec2 to) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  if (std::abs(dx) > std::abs(dy)) return dx > 0 ? "E" : "W";
  return dy > 0 ? "S" : "N";
}

Vec2 foot_point(int x, int y) { return {(x + 0.5) * TILE_SIZE, (y + 0.82) * TILE_SIZE}; }

}  // namespace Villagers

VillagerSprite::VillagerSprite(std::string id, std::string prop, AssetStore& assets)
    : Node("NPC_" + id), _id(std::move(id)), _assets(assets) {
  set_meta("villager_id", _id);
  // "pup1" to "pup4" map to pictures 0 to 3, so "pup3" uses prop.pup.2.png. Other prop values are
  // ignored and the walking art is used.
  if (prop.size() == 4 && prop.rfind("pup", 0) == 0 && prop[3] >= '1' && prop[3] <= '4')
    _prop_file = "assets/art/prop.pup." + std::to_string(prop[3] - '1') + ".png";
  face("S");
}

TilePos VillagerSprite::tile() const {
  // Floor, not a plain cast, so a spot a quarter tile left of the origin is column -1 and not
  // column 0.
  return {static_cast<int>(std::floor(position().x / TILE_SIZE)), static_cast<int>(std::floor(position().y / TILE_SIZE))};
}

void VillagerSprite::put_at(Vec2 foot) {
  set_position(foot);
  // Depth follows the feet, so moves have to go through here; set_position alone would leave the
  // old drawing order.
  set_z_index(depth_of(foot.y));
}

void VillagerSprite::face(const std::string& f) {
  facing = f;
  // At least 1 even when no art is found, because process and draw both take a remainder by this
  // count.
  _walk_frames = std::max(1, Villagers::available_frames(_assets, _id, facing));
}

// A patrol must be stopped before this is called: arrive looks at patrolling first and would take
// up the old circuit at the end of the walk.
void VillagerSprite::walk(std::deque<Vec2> points) {
  _legs = std::move(points);
  walking = !_legs.empty();
  if (walking) {
    face(Villagers::leg_facing(position(), _legs.front()));
    start_walk_animation();
  }
}

void VillagerSprite::patrol(std::deque<Vec2> points, Json place) {
  stop_patrol();
  if (points.empty()) return;
  // The circuit is copied before the points are moved into the legs, since arrive refills the legs
  // from it. The place is kept so that _update_npcs_for_time can tell whether the slot has
  // changed.
  _circuit = points;
  patrolling = true;
  patrol_place = std::move(place);
  _legs = std::move(points);
  face(Villagers::leg_facing(position(), _legs.front()));
  start_walk_animation();
}

void VillagerSprite::stop_patrol() {
  // Without this test a call on a villager who is merely walking would wipe the legs of that walk.
  if (!patrolling) return;
  patrolling = false;
  patrol_place = Json();
  _circuit.clear();
  _legs.clear();
  stop_walk_animation(true);
}

void VillagerSprite::start_walk_animation() {
  _idling = false;
  // A running animation keeps its clock, and a villager with a single frame moves without one.
  if (_walk_anim || _walk_frames <= 1) return;
  _walk_anim = true;
  _walk_clock = 0.0;
}

void VillagerSprite::stop_walk_animation(bool take_up_idle) {
  _walk_anim = false;
  bob = 0;
  frame = 0;
  if (take_up_idle && !_idling) {
    _idling = true;
    _idle_ms = 0.0;
  }
}

void VillagerSprite::arrive() {
  // Patrols have no end: the legs are refilled and the walk animation runs on.
  if (patrolling && !_circuit.empty()) {
    _legs = _circuit;
    return;
  }
  walking = false;
  if (departing) {
    stop_walk_animation(false);
    // The node may still be found by name after this, which is why _update_npcs_for_time checks
    // for queued deletion.
    queue_free();
    return;
  }
  face("S");
  stop_walk_animation(true);
}

void VillagerSprite::process(double dt) {
  if (!_legs.empty()) {
    double budget = NPC_WALK_SPEED_PX * dt;
    while (budget > 0 && !_legs.empty()) {
      const Vec2 target = _legs.front();
      const Vec2 here = position();
      const double dx = target.x - here.x, dy = target.y - here.y;
      const double dist = std::sqrt(dx * dx + dy * dy);
      if (dist <= budget) {
        put_at(target);
        // What is left of the step goes to the next leg: with 10 pixels to go and 4 to the corner,
        // 6 are walked beyond it, so speed does not drop at corners.
        budget -= dist;
        _legs.pop_front();
        if (!_legs.empty()) face(Villagers::leg_facing(target, _legs.front()));
        else arrive();
        if (_legs.empty()) break;
      } else {
        // The distance is greater than the budget here, and so above zero, which keeps the
        // division defined.
        put_at({here.x + dx / dist * budget, here.y + dy / dist * budget});
        budget = 0;
      }
    }
  }
  if (_walk_anim) {
    _walk_clock += dt;
    // With 4 frames, a clock that has passed 5 frame lengths shows frame 1.
    frame = static_cast<int>(_walk_clock / WALK_FRAME_SECONDS) % _walk_frames;
  } else if (_idling) {
    _idle_ms = std::fmod(_idle_ms + dt * 1000.0, static_cast<double>(Feel::IDLE_BOB_MS));
    // The second half of each bob shows frame 1, if the facing has one.
    frame = (_walk_frames > 1 && _idle_ms >= Feel::IDLE_BOB_MS / 2.0) ? 1 : 0;
    bob = idle_bob_y(_idle_ms, Feel::IDLE_BOB_AMP, Feel::IDLE_BOB_MS);
  }
}

void VillagerSprite::draw(Canvas& canvas) {
  TexturePtr tex;
  if (!_prop_file.empty()) {
    tex = _assets.texture(_prop_file);
  } else {
    // The remainder is needed because a turn may have lowered the frame count since frame was last
    // set. A missing picture falls back to the first one facing S, and without that nothing is
    // drawn.
    tex = _assets.texture(frame_file(_id, facing, frame % _walk_frames));
    if (!tex) tex = _assets.texture(frame_file(_id, "S", 0));
  }
  if (!tex) return;
  const double w = tex->width(), h = tex->height();
  // The node's position is the foot point, and the picture reaches 8 pixels below it: one 48 high
  // spans -40 to 8 before the bob.
  canvas.draw_texture(*tex, Rect2({-w / 2.0, -h + 8.0 + bob}, {w, h}));
}

// ---- the controller's side: who is where ----

Json GameController::_scheduled_npcs() {
  Json roster = Json::array();
  const Json& section = _content->section("npcs");
  for (const Json& row : json::get_arr(section, "npcs")) roster.push_back(row);
  std::set<std::string> replaced;
  for (const Json& dog : Residents::resident_actors(_game->data, *_content)) {
    // This set must be complete before the ambient actors are added, or a dog that is now a
    // resident would appear twice.
    replaced.insert(json::get_str(dog, "source_id"));
    roster.push_back(dog);
  }
  for (const Json& actor : json::get_arr(section, "scheduleActors"))
    if (json::truthy(json::at(actor, "ambient")) && !replaced.count(json::get_str(actor, "id"))) roster.push_back(actor);
  return roster;
}

Json GameController::_npc_slot_resolved(const Json& entry) {
  const std::string id = json::get_str(entry, "id");
  Json slot;
  if (!Rules::lookup(_game->data, {"run", "festival"}).empty()) {
    // An empty object means the villager is nowhere; during a festival that holds for ambient
    // actors, while others without a listed anchor go to the stage.
    if (json::truthy(json::at(entry, "ambient"))) return Json::object();
    const Json& anchors = Rules::lookup(_content->section("festivals"), {"shell", "npcAnchors"});
    const Json& listed = json::at(anchors, id);
    slot = Json{{"map", "plaza"}, {"at", listed.is_object() ? listed : Json{{"anchor", "festival_plaza:stage"}}}};
  } else {
    slot = Npcs::schedule_slot(*_content, id, _game->data, entry);
  }
  if (!slot.is_object() || slot.empty()) return Json::object();
  const std::string slot_map = json::get_str(slot, "map", "farm");
  Json place = Villagers::resolve_position(*_content, json::at(slot, "at"), slot_map);
  // The slot's map is kept beside the resolved one because _npc_start_patrol needs it for path
  // points that name no map.
  place["slot_map"] = slot_map.empty() ? "farm" : slot_map;
  place["path"] = json::at(slot, "path").is_array() ? json::at(slot, "path") : Json::array();
  place["patrol"] = json::truthy(json::at(slot, "patrol"));
  const std::string anchor = json::get_str(json::at(slot, "at"), "anchor");
  // A ":sleep" anchor is enough by itself, but ":bed" counts only when the slot is marked as home.
  place["sleeping"] = ends_with(anchor, ":sleep") || (json::truthy(json::at(slot, "home")) && ends_with(anchor, ":bed"));
  return place;
}

void GameController::_npc_walk_to(VillagerSprite& sprite, TilePos goal) {
  const std::vector<TilePos> path = _world->walk_path(sprite.tile(), goal);
  // An empty path means there is nothing to walk: a leaving villager is removed, and the others
  // are set straight on the goal.
  if (path.empty()) {
    sprite.walking = false;
    if (sprite.departing) {
      sprite.queue_free();
    } else {
      sprite.put_at(Villagers::foot_point(goal.x, goal.y));
    }
    return;
  }
  std::deque<Vec2> points;
  for (const TilePos t : path) points.push_back(Villagers::foot_point(t.x, t.y));
  sprite.walk(std::move(points));
}

void GameController::_npc_start_patrol(VillagerSprite& sprite, const Json& place) {
  sprite.stop_patrol();
  std::deque<Vec2> circuit;
  TilePos from = sprite.tile();
  Json points = json::get_arr(place, "path");
  // The slot's own tile is added as the last point. Callers start a patrol with the villager
  // standing there, so the circuit ends where it began and can be repeated.
  points.push_back(Json{{"map", json::get_str(place, "map")}, {"x", json::at(place, "x")}, {"y", json::at(place, "y")}});
  for (const Json& point : points) {
    const Json at = Villagers::resolve_position(*_content, point, json::get_str(place, "slot_map", "farm"));
    // Points on other maps are skipped, and the next leg starts from the last point that was kept.
    if (json::get_str(at, "map") != _world->map_id()) continue;
    const TilePos to{static_cast<int>(json::get_int(at, "x")), static_cast<int>(json::get_int(at, "y"))};
    for (const TilePos t : _world->walk_path(from, to)) circuit.push_back(Villagers::foot_point(t.x, t.y));
    from = to;
  }
  sprite.patrol(std::move(circuit), place);
}

VillagerSprite* GameController::_make_npc_sprite(const Json& entry, TilePos at) {
  auto sprite = std::make_unique<VillagerSprite>(json::get_str(entry, "id"), json::get_str(entry, "prop"),
                                                 tree()->host().assets());
  if (entry.contains("resident_id")) {
    sprite->set_meta("resident_id", json::get_str(entry, "resident_id"));
    sprite->set_meta("resident_name", json::get_str(entry, "name"));
  }
  sprite->put_at(Villagers::foot_point(at.x, at.y));
  return _villagers->add_child(std::move(sprite));
}

void GameController::_add_sleep_marker(const std::string& id, TilePos at) {
  auto marker = std::make_unique<SleepFx>(id);
  const Vec2 foot = Villagers::foot_point(at.x, at.y);
  marker->set_position(foot);
  marker->set_z_index(depth_of(foot.y));
  _villagers->add_child(std::move(marker));
}

void GameController::_discard_villager_node(Node* node) {
  // Gone from the layer now; freed after the frame, which may still hold it.
  std::shared_ptr<Node> owned = _villagers->remove_child(node);
  // The callable does nothing itself; its captured pointer keeps the node alive until the tree has
  // run and dropped it.
  if (owned && tree()) tree()->call_deferred([owned] {});
}

void GameController::_spawn_npcs() {
  if (!_villagers || !_world || !_game) return;
  for (Node* child : _villagers->children()) _discard_villager_node(child);
  const std::string here = _world->map_id();
  for (const Json& entry : _scheduled_npcs()) {
    const std::string id = json::get_str(entry, "id");
    const Json place = _npc_slot_resolved(entry);
    const std::string map = json::get_str(place, "map");
    // Recorded before villagers on other maps are skipped, so a later pass knows where a newcomer
    // is coming from.
    _npc_prev_map[id] = map;
    if (map.empty() || map != here) continue;
    const TilePos tile{static_cast<int>(json::get_int(place, "x")), static_cast<int>(json::get_int(place, "y"))};
    if (json::truthy(json::at(place, "sleeping"))) {
      _add_sleep_marker(id, tile);
      continue;
    }
    VillagerSprite* sprite = _make_npc_sprite(entry, tile);
    if (json::truthy(json::at(place, "patrol"))) _npc_start_patrol(*sprite, place);
  }
}

void GameController::_update_npcs_for_time() {
  if (!_villagers || !_world || !_game) return;
  const std::string here = _world->map_id();
  for (const Json& entry : _scheduled_npcs()) {
    const std::string id = json::get_str(entry, "id");
    const Json place = _npc_slot_resolved(entry);
    const std::string map = json::get_str(place, "map");
    const auto prev_it = _npc_prev_map.find(id);
    // A villager seen for the first time counts as having been here already, so it appears on its
    // tile and not at a door.
    const std::string prev = prev_it == _npc_prev_map.end() ? map : prev_it->second;
    _npc_prev_map[id] = map;
    auto* sprite = dynamic_cast<VillagerSprite*>(_villagers->find_child("NPC_" + id));
    if (sprite && sprite->is_queued_for_deletion()) sprite = nullptr;
    Node* marker = _villagers->find_child("SleepFX_" + id);
    // A villager on its way out is left to finish, even if its slot has changed again.
    if (sprite && sprite->departing) continue;
    if (!map.empty() && map == here) {
      const TilePos tile{static_cast<int>(json::get_int(place, "x")), static_cast<int>(json::get_int(place, "y"))};
      if (json::truthy(json::at(place, "sleeping"))) {
        if (sprite) _discard_villager_node(sprite);
        if (!marker) _add_sleep_marker(id, tile);
        continue;
      }
      if (marker) _discard_villager_node(marker);
      if (!sprite) {
        // Someone whose last map was elsewhere enters at the door leading there and walks to the
        // slot. A negative x stands for no door, and the villager is then put on the tile
        // directly.
        const auto [dx, dy] = (!prev.empty() && prev != here)
                                  ? Npcs::door_tile_toward(_world->map_data(), prev, *_content)
                                  : std::pair<int, int>{-1, -1};
        if (dx >= 0) {
          sprite = _make_npc_sprite(entry, {dx, dy});
          _npc_walk_to(*sprite, tile);
        } else {
          sprite = _make_npc_sprite(entry, tile);
        }
      }
      if (sprite->patrolling) {
        // A circuit under way runs on while the slot is still that circuit.
        if (sprite->patrol_place == place) continue;
        sprite->stop_patrol();
      }
      const Vec2 foot = Villagers::foot_point(tile.x, tile.y);
      const double off = std::hypot(sprite->position().x - foot.x, sprite->position().y - foot.y);
      // One pixel of slack counts as being there. A villager in mid-walk is not redirected; a pass
      // after it arrives sends it on.
      if (!sprite->walking && off > 1.0) _npc_walk_to(*sprite, tile);
      // A walk begun just above delays the patrol to a later pass, since the circuit has to start
      // from the slot's tile.
      if (json::truthy(json::at(place, "patrol")) && !sprite->walking && !sprite->patrolling)
        _npc_start_patrol(*sprite, place);
      continue;
    }
    if (sprite) {
      sprite->stop_patrol();
      const auto [dx, dy] = map.empty() ? std::pair<int, int>{-1, -1}
                                        : Npcs::door_tile_toward(_world->map_data(), map, *_content);
      if (dx < 0) {
        _discard_villager_node(sprite);
      } else {
        // Must be set before the walk is planned: with an empty path, _npc_walk_to removes a
        // departing villager but would put any other on the door tile to stay.
        sprite->departing = true;
        _npc_walk_to(*sprite, {dx, dy});
      }
    }
    if (marker) _discard_villager_node(marker);
  }
}

}  // namespace loamridge
