/*
 * Picks the tile that TALK refers to and decides whether a tile answers at all.
 * resolve_interaction_target tries the faced tile, then the neighbours in the order
 * neighbour_order gives, then the paw tile, asking a caller-supplied test about each.
 * tile_has_interaction is that test over a Scene: it stops at the first thing that answers and
 * changes nothing. npc_fallback_eligible works in pixels instead of tiles, for villagers the tile
 * search misses. No state is kept between calls.
 */
#include "game/targeting.hpp"

#include <algorithm>
#include <cmath>

#include "record/content_db.hpp"
#include "sim/rules.hpp"

namespace loamridge::Targeting {

// The position in this list is the last tie-break in neighbour_order, so reordering it changes
// which of two equal neighbours TALK picks.
const std::array<TilePos, 8> NEIGHBOUR_OFFSETS = {
    TilePos{0, -1}, TilePos{1, 0}, TilePos{0, 1}, TilePos{-1, 0},
    TilePos{1, -1}, TilePos{1, 1}, TilePos{-1, 1}, TilePos{-1, -1},
};

const std::array<std::string_view, 17> INTERACTIVE_PROPS = {
    "bed",        "nana_patchwork_bed", "board",   "counter",  "counter2",        "counter_smithy",
    "counter_wood", "deputy_desk",      "iron_stove", "workbench", "sign",         "elevator",
    "furnace",    "fireplace",          "stove",   "strata_landmark", "mine_notes_board",
};

const std::array<std::string_view, 12> INTERACTIVE_ANCHORS = {
    "bin", "bed", "counter", "trough", "nest", "adopt", "board", "pier", "pond", "ladder_down", "elevator", "stage",
};

TilePos tile_of_point(Vec2 p) {
  // With 32-pixel tiles, the point (40, 64) gives floor(40 / 32) = 1 and floor(63 / 32) = 1, while
  // y = 65 gives row 2. floor is needed because a plain cast would round -5 / 32 to 0 instead of
  // -1.
  return {static_cast<int>(std::floor(p.x / TILE_SIZE)), static_cast<int>(std::floor((p.y - 1.0) / TILE_SIZE))};
}

bool is_interactive_prop(std::string_view prop) {
  return !prop.empty() && std::find(INTERACTIVE_PROPS.begin(), INTERACTIVE_PROPS.end(), prop) != INTERACTIVE_PROPS.end();
}

bool is_interactive_anchor(std::string_view anchor) {
  if (anchor.empty()) return false;
  return anchor.starts_with("stall_") ||
         std::find(INTERACTIVE_ANCHORS.begin(), INTERACTIVE_ANCHORS.end(), anchor) != INTERACTIVE_ANCHORS.end();
}

// With paw (5, 5), target (6, 5) and facing (1, 0), the target is left out and the order is (6,
// 4), (6, 6), (5, 4), (5, 6), (4, 6), (4, 4), (4, 5). Equal dots fall back to the listed order
// here, as no side neighbour ties with a diagonal.
std::vector<TilePos> neighbour_order(TilePos paw, TilePos target, Vec2 facing) {
  struct Candidate {
    TilePos offset;
    double dot;
    bool orthogonal;
    int listed;
  };
  const Vec2 unit = facing.normalized();
  std::vector<Candidate> candidates;
  candidates.reserve(NEIGHBOUR_OFFSETS.size());
  for (std::size_t i = 0; i < NEIGHBOUR_OFFSETS.size(); ++i) {
    const TilePos o = NEIGHBOUR_OFFSETS[i];
    if (TilePos{paw.x + o.x, paw.y + o.y} == target) continue;
    // Without normalizing, the diagonal (1, 1) would score 1 against a facing of (1, 0), the same
    // as the tile straight ahead; normalized it scores about 0.71.
    const Vec2 v = Vec2(o.x, o.y).normalized();
    candidates.push_back({o, v.dot(unit), o.x == 0 || o.y == 0, static_cast<int>(i)});
  }
  // Insertion order with a tolerant comparison: a sort needs a strict weak order, which a
  // tie band is not, so each one is placed after everything it does not beat.
  std::vector<Candidate> ordered;
  ordered.reserve(candidates.size());
  const auto before = [](const Candidate& a, const Candidate& b) {
    if (std::abs(a.dot - b.dot) >= DOT_TIE) return a.dot > b.dot;
    if (a.orthogonal != b.orthogonal) return a.orthogonal;
    return a.listed < b.listed;
  };
  for (const Candidate& c : candidates) {
    auto at = ordered.begin();
    while (at != ordered.end() && !before(c, *at)) ++at;
    ordered.insert(at, c);
  }
  std::vector<TilePos> tiles;
  tiles.reserve(ordered.size());
  for (const Candidate& c : ordered) tiles.push_back({paw.x + c.offset.x, paw.y + c.offset.y});
  return tiles;
}

TilePos resolve_interaction_target(TilePos paw, TilePos target, Vec2 facing, const TileTest& has_interaction,
                                   const TileTest& villager_on) {
  if (has_interaction(target)) return target;
  for (const TilePos t : neighbour_order(paw, target, facing))
    if (has_interaction(t)) return t;
  // Under a villager the paw tile is passed over even if it holds something else that answers, and
  // the faced tile is returned.
  if (has_interaction(paw) && !villager_on(paw)) return paw;
  return target;
}

bool npc_fallback_eligible(Vec2 hero, Vec2 npc, Vec2 facing, double reach) {
  const Vec2 offset = npc - hero;
  const double length = offset.length();
  // Both limits are inclusive for the villager: exactly 12 or 58 pixels still counts with the
  // default reach. The lower limit also keeps the division by length below away from zero.
  if (length < NPC_NEAREST_PX || length > reach) return false;
  if (facing.length_squared() < NPC_MIN_FACING_LENGTH_SQ) return false;
  // A dot of at least 0.25 is a wide cone, about 75 degrees to either side of the facing.
  return facing.normalized().dot(offset / length) >= NPC_MIN_DOT;
}

std::optional<TilePos> tile_of(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto x = json::as_whole(json::at(value, "x"));
  const auto y = json::as_whole(json::at(value, "y"));
  // The optionals are tested, not the numbers, so a coordinate of 0 is valid.
  if (!x || !y) return std::nullopt;
  return TilePos{static_cast<int>(*x), static_cast<int>(*y)};
}

const Json& festival_flags(const Json& record, const ContentDb& content) {
  const Json& session = Rules::lookup(record, {"run", "festival"});
  if (!session.is_object()) return json::empty_array();
  return json::get_arr(json::get_obj(content.festival(json::get_str(session, "id")), "params"), "flags");
}

namespace {

bool key_in(const Json& table, TilePos t) { return table.is_object() && table.contains(Rules::tile_key(t.x, t.y)); }

bool json_has_text(const Json& list, std::string_view text) {
  if (!list.is_array() || text.empty()) return false;
  for (const Json& v : list)
    if (v.is_string() && v.get_ref<const std::string&>() == text) return true;
  return false;
}

bool same_tile(const Json& value, TilePos t) {
  const auto at = tile_of(value);
  return at && *at == t;
}

}  // namespace

bool tile_has_interaction(const Scene& scene, TilePos tile) {
  // 1. A villager.
  for (const TilePos v : scene.villager_tiles)
    if (v == tile) return true;
  // Without a world only the villager tiles can answer.
  if (!scene.world) return false;
  const WorldMap& world = *scene.world;
  const std::string& map_id = world.map_id();
  const Json& record = scene.record ? *scene.record : json::empty_object();
  // 2. A placed object or a machine on the farm.
  if (map_id == "farm" &&
      (key_in(Rules::lookup(record, {"farm", "placed"}), tile) || key_in(json::at(record, "machines"), tile)))
    return true;
  // 3. Forage lying on this map.
  for (const Json& spawn : json::get_arr(json::get_obj(record, "forage"), "spawns")) {
    const std::string at_map = json::get_str(spawn, "map");
    // Spawns recorded for "creek" lie on the forest map, so the name is translated before
    // comparing. A missing coordinate reads as -1 and so matches no tile on the map.
    if ((at_map == "creek" ? std::string("forest") : at_map) == map_id &&
        json::whole_or(json::at(spawn, "x"), -1) == tile.x && json::whole_or(json::at(spawn, "y"), -1) == tile.y)
      return true;
  }
  // 4. A hen or the minecart.
  if (scene.hens && !hen_at(world, *scene.hens, tile, 0).empty()) return true;
  if (minecart_at(world, scene.record, tile, 0)) return true;
  // 5, 6. A prop or an anchor that answers.
  if (is_interactive_prop(prop_at(world, scene.record, tile))) return true;
  const std::string anchor = nearby_anchor(world, tile, 0);
  if (is_interactive_anchor(anchor)) return true;
  // 7. The festival's balls and race flags.
  const Json& festival = Rules::lookup(record, {"run", "festival"});
  if (map_id == "plaza" && festival.is_object()) {
    for (const Json& slot : json::get_arr(festival, "ball_slots"))
      if (same_tile(slot, tile)) return true;
    if (scene.content && json_has_text(festival_flags(record, *scene.content), anchor)) return true;
  }
  // 8. The features of a mine floor.
  const Json& mine = Rules::lookup(record, {"run", "mine"});
  if (is_mine_floor(map_id) && mine.is_object()) {
    if (json::truthy(json::at(mine, "elevator"))) {
      // The elevator answers on its entry tile and the eight around it: an entry at (4, 4) covers
      // 3 to 5 in both directions.
      if (const auto entry = tile_of(json::at(mine, "entry")); entry && chebyshev(*entry, tile) <= 1) return true;
    }
    if (same_tile(json::at(mine, "ladder_at"), tile) || same_tile(json::at(mine, "chest"), tile) ||
        same_tile(json::at(mine, "event"), tile))
      return true;
    // "up" stands in only when "exit" is not a valid tile; when both are valid, "up" is not
    // tested.
    const Json& exit = tile_of(json::at(mine, "exit")) ? json::at(mine, "exit") : json::at(mine, "up");
    if (same_tile(exit, tile)) return true;
  }
  return false;
}

}  // namespace loamridge::Targeting
