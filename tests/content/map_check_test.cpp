// The shipped maps checked against each other and against the content that names places
// on them. Each rule lists its problems; the shipped content must have none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "record/content_db.hpp"
#include "record/text_format.hpp"
#include "sim/surface.hpp"
#include "support/content_fixture.hpp"
#include "world/map_compiler.hpp"
#include "record/map_data.hpp"

namespace loamridge {
namespace {

using Problems = std::vector<std::string>;

// Written map names on the left, index ids on the right. A name absent from the table is taken as
// it stands. The swap happens before the anchor table is asked, so the keys there use the
// right-hand names.
const std::map<std::string, std::string> MAP_ALIASES = {
    {"shop", "store"}, {"shelter_hall", "shelter"}, {"festival_plaza", "plaza"}};
// Keyed by resolved map id plus written anchor name; the value replaces only the anchor part and
// the map stays. For example "festival_plaza:bench" first becomes plaza with bench, then finds
// "plaza:bench" here and ends as the anchor crowd_1 on plaza.
const std::map<std::string, std::string> ANCHOR_ALIASES = {
    {"town:bruno_house_door", "home_bruno"}, {"town:plaza_bench", "plaza"}, {"town:shop_door", "store_door"},
    {"smithy:anvil", "counter"},             {"forest:clearing", "entry_north"}, {"shelter:desk", "board"},
    {"plaza:bench", "crowd_1"}};

// The content together with its maps parsed once, so that the rules can share them. It keeps a
// reference to the database, which must outlive it. The ordered map makes the problem lists come
// out in id order on every run.
struct Valley {
  const ContentDb& db;
  std::map<std::string, MapData> maps;

  // Entries are filed under the database's key and not under the id inside the map record. That is
  // what lets a later rule compare the two and notice a map stored under the wrong name.
  explicit Valley(const ContentDb& content) : db(content) {
    for (auto it = db.maps.begin(); it != db.maps.end(); ++it) maps.emplace(it.key(), MapData(it.value()));
  }
  // Returns null for an unknown id, and callers rely on that to report a missing map instead of
  // stopping. The pointer refers into the maps member, so it lasts as long as the Valley does.
  const MapData* map(const std::string& id) const {
    const auto it = maps.find(id);
    return it == maps.end() ? nullptr : &it->second;
  }
};

std::string tile_text(int x, int y) { return printf_text("(%d,%d)", x, y); }

// Tiles a body can reach from a tile by four-way steps over open ground.
std::vector<bool> reachable(const MapData& map, const std::string& id, const Json* record, TilePos from) {
  // One flag for each tile, addressed by cell_index. When the starting tile is itself solid the
  // flags all stay false, so a walled-in start shows up as every door and anchor being out of
  // reach.
  std::vector<bool> seen(static_cast<std::size_t>(map.w * map.h), false);
  if (is_solid_tile(map, id, record, from.x, from.y)) return seen;
  std::deque<TilePos> queue{from};
  // Tiles are marked when they are queued, not when they are taken out. So no tile enters the
  // queue twice and the search ends after at most w * h steps.
  seen[static_cast<std::size_t>(map.cell_index(from.x, from.y))] = true;
  while (!queue.empty()) {
    const TilePos t = queue.front();
    queue.pop_front();
    for (const TilePos d : {TilePos{1, 0}, TilePos{-1, 0}, TilePos{0, 1}, TilePos{0, -1}}) {
      const TilePos n{t.x + d.x, t.y + d.y};
      // Must come before cell_index: a step off the grid has no cell of its own, and its index
      // could fall on another row or past the end of the flags.
      if (!map.in_bounds(n.x, n.y)) continue;
      // Indexing a vector<bool> gives a temporary proxy, which a plain auto& cannot bind to.
      // Writing to mark still sets the flag in seen.
      auto&& mark = seen[static_cast<std::size_t>(map.cell_index(n.x, n.y))];
      if (mark || is_solid_tile(map, id, record, n.x, n.y)) continue;
      mark = true;
      queue.push_back(n);
    }
  }
  return seen;
}

// The cast drops any fraction, so an anchor written at 4.5 belongs to tile 4.
TilePos anchor_tile(const MapAnchor& a) { return {static_cast<int>(a.x), static_cast<int>(a.y)}; }

// Maps reachable from a map through warps.
std::set<std::string> door_graph_from(const Valley& v, const std::string& start) {
  // Warps are followed in their own direction only, so "a leads to b" says nothing about the way
  // back; rules that need both ways call this from both ends. The result holds the start, and also
  // names that warps point to without such a map existing.
  std::set<std::string> seen{start};
  std::deque<std::string> queue{start};
  while (!queue.empty()) {
    const MapData* m = v.map(queue.front());
    queue.pop_front();
    // A warp may name a map that does not exist. The name stays in the result but there is nothing
    // to follow from it; the warp rule reports it.
    if (!m) continue;
    for (const MapWarp& w : m->warps) {
      // insert reports true only for a name not seen before, so loops such as town to store to
      // town do not keep the queue alive.
      if (seen.insert(w.to).second) queue.push_back(w.to);
    }
  }
  return seen;
}

// A farm record with every record-driven blocker switched on.
Json busy_farm_record() {
  // Passed to is_solid_tile as the farm's record by the door and anchor rule, which uses it only
  // for the farm. The placed and machines objects are empty, so nothing the player has put down
  // takes part in the walk.
  return {{"flags", {{"greenhouse", true}, {"coop", true}, {"minecart", true}, {"mine_note_copper", true},
                     {"shelter_finale", true}}},
          {"farm", {{"placed", Json::object()}, {"greenhouse", {{"unlocked", true}}}}},
          {"upgrades", {{"coop", true}}},
          {"machines", Json::object()},
          {"run", {{"mine", nullptr}, {"quarry", nullptr}}}};
}

// "map:anchor" after both alias tables; empty map when the text is no reference to a map.
struct Place {
  // A reference that has passed place_of: map is an id the Valley holds and anchor is non-empty.
  // Whether that anchor exists on the map is still open.
  std::string map, anchor;
};
// Decides whether a string from the content is meant as a place, since the caller hands over every
// string there is. Text without a colon, with two colons, with an unknown map or with other
// characters in the anchor is taken as prose and skipped. So a reference to a map that does not
// exist is not reported through this path.
std::optional<Place> place_of(const Valley& v, const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) return std::nullopt;
  Place p{text.substr(0, colon), text.substr(colon + 1)};
  // Resolved first, because both the existence test below and the anchor table work with the map's
  // real id.
  if (const auto it = MAP_ALIASES.find(p.map); it != MAP_ALIASES.end()) p.map = it->second;
  if (!v.map(p.map) || p.anchor.empty()) return std::nullopt;
  for (char c : p.anchor) {
    // Only lower case letters, digits and underscores make an anchor name. The space in a sentence
    // such as "store: closed today" is enough to rule it out.
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return std::nullopt;
  }
  if (const auto it = ANCHOR_ALIASES.find(p.map + ":" + p.anchor); it != ANCHOR_ALIASES.end()) p.anchor = it->second;
  return p;
}

// Walks a JSON value depth first and hands each string to fn with the path that led to it, such as
// "npcs.npcs[0].homeAnchor.anchor". Object keys are used for the path but are not passed on as
// text; numbers, booleans and nulls are passed over.
void each_text(const Json& value, const std::string& where, const std::function<void(const std::string&, const std::string&)>& fn) {
  if (value.is_string()) {
    fn(value.get<std::string>(), where);
  } else if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) each_text(it.value(), where + "." + it.key(), fn);
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) each_text(value[i], where + printf_text("[%zu]", i), fn);
  }
}

// Covers a tile in two ways: by the rectangle a prop is drawn over, and by the tiles the decor
// makes solid. The rectangle is half-open, so a footprint of 2 by 2 at (3,3) covers columns 3 and
// 4 and rows 3 and 4.
bool decor_on(const MapData& m, int x, int y) {
  for (const MapDecor& d : m.decor) {
    const auto r = MapCompiler::prop_footprint(d.prop, d.x, d.y);
    if (x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h) return true;
    if (Surface::decor_solid_at(d, x, y)) return true;
  }
  return false;
}

bool warp_on(const MapData& m, int x, int y) {
  for (const MapWarp& w : m.warps) {
    if (w.x == x && w.y == y) return true;
  }
  return false;
}

// Open floor a body can walk to from the start: inside, not solid, no prop drawn over it and
// no warp on it.
void expect_free(const Valley& v, const std::string& id, TilePos t, const std::string& what, Problems& out) {
  // Adds at most one problem for a tile, because each failing test returns at once. The map is
  // judged without a farm record, so it is the bare ground that must be free.
  const MapData* m = v.map(id);
  if (!m) return out.push_back(id + " is missing");
  // The bounds test stands first so that the later ones are only asked about tiles on the map.
  if (!m->in_bounds(t.x, t.y) || is_solid_tile(*m, id, nullptr, t.x, t.y) || decor_on(*m, t.x, t.y) ||
      warp_on(*m, t.x, t.y)) {
    return out.push_back(id + " " + tile_text(t.x, t.y) + " must be open floor: " + what);
  }
  // The start is the map's first anchor, and front() may not be called on an empty list, hence the
  // order. The index is in range since the tile passed the bounds test above. Each call runs its
  // own flood fill.
  if (m->anchors.empty() || !reachable(*m, id, nullptr, anchor_tile(m->anchors.front()))[static_cast<std::size_t>(m->cell_index(t.x, t.y))]) {
    out.push_back(id + " " + tile_text(t.x, t.y) + " cannot be walked to: " + what);
  }
}

// Fetched once and kept, since two rules loop over it.
const std::vector<std::string>& valley_ids() {
  static const std::vector<std::string> ids = testing::fixture_map_ids();
  return ids;
}

// A named check that appends one line per problem and leaves the list empty when all is well. The
// name doubles as the key in RulesCatchTheirFaults, so renaming a rule means changing it there
// too. A check must cope with maps that are not there, because that test runs the whole table over
// a valley of two maps.
struct Rule {
  const char* name;
  std::function<void(const Valley&, Problems&)> check;
};

// The rules do not depend on each other's results; each one only reads the Valley. Those that find
// a map missing either report it or pass over it, and the first rule covers the count.
const std::vector<Rule>& rules() {
  static const std::vector<Rule> table = {
      {"the index names the thirty maps",
       [](const Valley& v, Problems& out) {
         // The count and the loop complement each other: the loop finds a missing id, while the
         // count also shows a map too many.
         if (v.maps.size() != 30) out.push_back(printf_text("%zu maps", v.maps.size()));
         for (const auto& id : valley_ids()) {
           if (!v.map(id)) out.push_back(id + " is missing");
         }
       }},
      {"every map opens with its start anchor, has a size and a name",
       [](const Valley& v, Problems& out) {
         for (const auto& [id, m] : v.maps) {
           // Other rules take anchors.front() as the place to start walking from, which is only
           // meaningful while this one holds.
           if (m.anchors.empty() || m.anchors.front().name != "start") out.push_back(id + ": first anchor is not start");
           if (m.w <= 0 || m.h <= 0) out.push_back(id + ": no size");
           if (!m.has_name) out.push_back(id + ": no name");
           // The id inside the record is compared with the key the map is filed under.
           if (m.id != id) out.push_back(id + ": its id key says " + m.id);
           // A map of 6 by 6 tiles needs a drawing grid of 7 by 7, so 49 cells. The cell count is
           // checked as well, since the two side lengths alone do not show that the data is
           // complete.
           if (!m.has_tiles || m.tw != m.w + 1 || m.th != m.h + 1 ||
               m.cells.size() != static_cast<std::size_t>(m.tw * m.th)) {
             out.push_back(id + ": drawing grid is not one cell wider and taller than the map");
           }
         }
       }},
      {"every warp leads to an existing map and anchor, away from that map's warps",
       [](const Valley& v, Problems& out) {
         for (const auto& [id, m] : v.maps) {
           for (const MapWarp& w : m.warps) {
             const MapData* to = v.map(w.to);
             if (!to) {
               out.push_back(id + " warp " + tile_text(w.x, w.y) + " leads to no map " + w.to);
               // Without a target map there is no anchor to look up, so one bad warp gives one
               // problem.
               continue;
             }
             const MapAnchor* a = to->find_anchor(w.anchor);
             if (!a) {
               out.push_back(id + " warp " + tile_text(w.x, w.y) + ": " + w.to + " has no anchor " + w.anchor);
             } else if (warp_on(*to, anchor_tile(*a).x, anchor_tile(*a).y)) {
               out.push_back(id + " warp " + tile_text(w.x, w.y) + " lands on a warp of " + w.to);
             }
           }
         }
       }},
      {"every door and anchor stands on open ground reachable from start",
       [](const Valley& v, Problems& out) {
         const Json busy = busy_farm_record();
         for (const auto& [id, m] : v.maps) {
           if (m.anchors.empty()) continue;
           const TilePos start = anchor_tile(m.anchors.front());
           // The farm is walked twice: bare, and with every building, cart and trophy standing.
           for (const Json* record : {static_cast<const Json*>(nullptr), id == "farm" ? &busy : nullptr}) {
             // A single flood fill serves all warps and anchors of this map in this state.
             const auto seen = reachable(m, id, record, start);
             const char* state = record ? " with the farm built up" : "";
             for (const MapWarp& w : m.warps) {
               // The bounds test guards the index: a warp written outside the map is reported as
               // unreachable instead of reading past the flags.
               if (!m.in_bounds(w.x, w.y) || !seen[static_cast<std::size_t>(m.cell_index(w.x, w.y))]) {
                 out.push_back(id + " door " + tile_text(w.x, w.y) + " to " + w.to + " is not reachable" + state);
               }
             }
             for (const MapAnchor& a : m.anchors) {
               const TilePos t = anchor_tile(a);
               // Building anchors are the top-left of footprints that close once built.
               if (record && (a.name == "greenhouse" || a.name == "coop")) continue;
               if (!m.in_bounds(t.x, t.y) || !seen[static_cast<std::size_t>(m.cell_index(t.x, t.y))]) {
                 out.push_back(id + " anchor " + a.name + " " + tile_text(t.x, t.y) + " is not reachable" + state);
               }
             }
             // For other maps the second entry is null again, so going on would repeat the same
             // walk and list each problem twice.
             if (id != "farm") break;
           }
         }
       }},
      {"doors sit where the game looks for them",
       [](const Valley& v, Problems& out) {
         for (const auto& [id, m] : v.maps) {
           for (const MapWarp& w : m.warps) {
             // The two topmost rows and two leftmost columns count as edge, but only the last row
             // and the last column on the other sides. On a map 6 wide that means columns 0, 1 and
             // 5.
             const bool edge = w.y <= 1 || w.y >= m.h - 1 || w.x <= 1 || w.x >= m.w - 1;
             if (w.presentation == "interior_door" && !edge) {
               out.push_back(id + " interior door " + tile_text(w.x, w.y) + " is not on the room's edge");
             }
             if (w.presentation == "interior_door" && map_group(id) != MapGroup::interior) {
               out.push_back(id + " has an interior door but is no interior");
             }
             // An empty presentation marks a plain exit. A warp with some other non-empty
             // presentation than interior_door is not held to any position here.
             if (w.presentation.empty() && !edge) out.push_back(id + " exit " + tile_text(w.x, w.y) + " is not on the map's edge");
           }
         }
       }},
      {"the doors join the valley",
       [](const Valley& v, Problems& out) {
         // Walked once from the farm for the way out; the way back needs a walk from each map,
         // because warps are one-way.
         const auto from_farm = door_graph_from(v, "farm");
         for (const auto& id : valley_ids()) {
           if (is_mine_floor(id)) continue;  // floors are reached by the ladder, not by doors
           // The plaza is excused from being reachable by doors, yet it must still lead back to
           // the farm.
           if (id != "plaza" && !from_farm.count(id)) out.push_back(id + " cannot be reached from the farm");
           if (!door_graph_from(v, id).count("farm")) out.push_back("no way back to the farm from " + id);
         }
       }},
      {"every place the content names exists",
       [](const Valley& v, Problems& out) {
         // All sections are searched, not just those known to hold places, so a new field with a
         // "map:anchor" string is covered without a change here.
         for (auto it = v.db.data.begin(); it != v.db.data.end(); ++it) {
           each_text(it.value(), it.key(), [&](const std::string& text, const std::string& where) {
             const auto p = place_of(v, text);
             // place_of only returns maps that exist, so the lookup cannot give null at this
             // point.
             if (p && !v.map(p->map)->find_anchor(p->anchor)) {
               out.push_back(where + " names " + text + ": " + p->map + " has no anchor " + p->anchor);
             }
           });
         }
         // These flags are bare anchor names without a map in front, so the string walk above does
         // not recognise them as places; they are looked up on the plaza directly.
         for (const Json& f : json::get_arr(v.db.section("festivals"), "festivals")) {
           for (const Json& flag : json::get_arr(json::get_obj(f, "params"), "flags")) {
             if (!v.map("plaza") || !v.map("plaza")->find_anchor(json::as_text(flag))) {
               out.push_back("festival " + json::get_str(f, "id") + " flag " + json::as_text(flag) + " is not a plaza anchor");
             }
           }
         }
       }},
      {"every map a villager's schedule uses is reachable through doors",
       [](const Valley& v, Problems& out) {
         const Json& npcs = v.db.section("npcs");
         // Rows are held by pointer together with their id, so the section must stay unchanged
         // while they are used. All three lists are judged alike.
         std::vector<std::pair<std::string, const Json*>> rows;
         for (const char* list : {"npcs", "scheduleActors", "scheduleOverrides"}) {
           for (const Json& row : json::get_arr(npcs, list)) rows.emplace_back(json::get_str(row, "id"), &row);
         }
         const auto from_town = door_graph_from(v, "town");
         for (const auto& [npc, row] : rows) {
           // A set, so a map that appears in several slots is judged once per row.
           std::set<std::string> used;
           // Accepts both ways of writing a place: a map field, or an anchor such as
           // "shop:counter", from which the part before the colon is taken. The map field wins
           // when both are there. Aliases are resolved, giving store in the example, and a
           // reference that names no map is ignored.
           auto note = [&](const Json& ref) {
             std::string map = json::get_str(ref, "map");
             const std::string anchor = json::get_str(ref, "anchor");
             if (map.empty() && anchor.find(':') != std::string::npos) map = anchor.substr(0, anchor.find(':'));
             if (const auto it = MAP_ALIASES.find(map); it != MAP_ALIASES.end()) map = it->second;
             if (!map.empty()) used.insert(map);
           };
           note(json::at(*row, "homeAnchor"));
           for (const Json& slot : json::get_arr(*row, "schedule")) {
             // The place may be written on the slot itself or under its "at", so both are noted;
             // the one without a map adds nothing.
             note(slot);
             note(json::at(slot, "at"));
             for (const Json& point : json::get_arr(slot, "path")) note(point);
           }
           for (const auto& map : used) {
             if (!v.map(map)) {
               out.push_back(npc + " keeps a schedule on " + map + ", which is no map");
             } else if (!from_town.count(map) || !door_graph_from(v, map).count("town")) {
               out.push_back(npc + " cannot walk between town and " + map);
             }
           }
         }
       }},
      {"the tiles the game draws on are free",
       [](const Valley& v, Problems& out) {
         // The tile, its four neighbours and the two lower diagonals, seven in all. For (10,5) the
         // diagonals are (11,6) and (9,6); the two upper ones are not asked for.
         const auto around = [](int x, int y) {
           return std::vector<TilePos>{{x, y}, {x, y + 1}, {x - 1, y}, {x + 1, y}, {x, y - 1}, {x + 1, y + 1}, {x - 1, y + 1}};
         };
         for (const MinecartStop& stop : MINECART_STOPS) {
           for (const TilePos t : around(stop.x, stop.y)) {
             expect_free(v, std::string(stop.map_id), t, "the minecart stop and its landing spots", out);
           }
         }
         // These positions are written out as numbers, so they do not follow by themselves when
         // something is drawn elsewhere.
         expect_free(v, "farm", {6, 12}, "the golden trophy", out);
         expect_free(v, "farm", {6, 13}, "the golden trophy's foot", out);
         expect_free(v, "farm", {11, 9}, "the new farm's starting spot", out);
         for (const TilePos t : {TilePos{4, 3}, TilePos{6, 3}, TilePos{8, 4}, TilePos{3, 5}}) {
           expect_free(v, "coop", t, "a hen's spot", out);
         }
         // Seven rows of twelve columns, so 84 tiles that must each be open and within walking
         // reach.
         for (int y = 4; y <= 10; ++y) {
           for (int x = 1; x <= 12; ++x) expect_free(v, "shelter", {x, y}, "the wings' restorations", out);
         }
         if (const MapData* town = v.map("town")) {
           if (const MapAnchor* yard = town->find_anchor("shelter_yard")) {
             const TilePos y = anchor_tile(*yard);
             // Offsets from the yard anchor. With the anchor at (10,5) the tiles are (10,5),
             // (11,5), (9,6), (11,6), (9,5) and (12,5).
             for (const TilePos d : {TilePos{0, 0}, TilePos{1, 0}, TilePos{-1, 1}, TilePos{1, 1}, TilePos{-1, 0}, TilePos{2, 0}}) {
               expect_free(v, "town", {y.x + d.x, y.y + d.y}, "the shelter yard's pups and plants", out);
             }
           } else {
             out.push_back("town has no shelter_yard");
           }
         }
         const MapData* farm = v.map("farm");
         // No new problem is needed here: the trophy checks above have already listed the farm as
         // missing.
         if (!farm) return;
         std::set<int> tillable(farm->tillable.begin(), farm->tillable.end());
         for (const FarmBuilding& b : DYNAMIC_BUILDINGS) {
           const MapAnchor* a = farm->find_anchor(b.anchor);
           // The door anchor's name is built from the lot's, so a lot anchored at coop needs a
           // coop_door beside it.
           const MapAnchor* door = farm->find_anchor(std::string(b.anchor) + "_door");
           if (!a || !door) {
             out.push_back("farm lacks the " + std::string(b.anchor) + " lot or its door anchor");
             continue;
           }
           const TilePos o = anchor_tile(*a);
           // The lot is the full b.w by b.h rectangle with the anchor at its top left, whatever
           // the mask leaves open. It must be clear on the bare farm, before anything is built.
           for (int y = o.y; y < o.y + b.h; ++y) {
             for (int x = o.x; x < o.x + b.w; ++x) {
               if (tillable.count(farm->cell_index(x, y))) out.push_back("farm " + tile_text(x, y) + ": field on a building lot");
               if (is_solid_tile(*farm, "farm", nullptr, x, y) || decor_on(*farm, x, y)) {
                 out.push_back("farm " + tile_text(x, y) + ": the " + std::string(b.anchor) + " lot must stay clear");
               }
             }
           }
           bool has_door = false;
           for (const MapWarp& w : farm->warps) {
             if (w.to != b.interior) continue;
             // Set before the position is judged, so a door in the wrong spot is reported as
             // misplaced and not as missing too.
             has_door = true;
             const int col = w.x - o.x;
             // The column is tested for range before it indexes the mask. For a lot at (10,4) of 3
             // by 3 the door must be on row 6, in a column from 10 to 12 where the mask's last row
             // has a '#'.
             const bool in_mask = col >= 0 && col < b.w && b.mask[static_cast<std::size_t>(b.h - 1)][static_cast<std::size_t>(col)] == '#';
             if (w.y != o.y + b.h - 1 || !in_mask) out.push_back("farm door to " + w.to + " is not on the building's front");
           }
           if (!has_door) out.push_back("farm has no door to " + std::string(b.interior));
         }
       }},
      {"the first task is a tillable plot",
       [](const Valley& v, Problems& out) {
         const MapData* farm = v.map("farm");
         // A missing farm also leaves the anchor null, so the return below covers both and farm
         // can be used freely after it.
         const MapAnchor* a = farm ? farm->find_anchor("first_task") : nullptr;
         if (!a) return out.push_back("farm has no first_task");
         const TilePos t = anchor_tile(*a);
         bool till = false;
         for (int c : farm->tillable) till = till || c == farm->cell_index(t.x, t.y);
         // The plot must be listed as tillable and must not be blocked on the bare farm.
         if (!till || is_solid_tile(*farm, "farm", nullptr, t.x, t.y)) out.push_back("first_task is not open field");
       }},
      {"the greenhouse has at least three bed columns",
       [](const Valley& v, Problems& out) {
         const MapData* g = v.map("greenhouse");
         if (!g) return out.push_back("no greenhouse");
         std::set<int> columns;
         for (int c : g->tillable) {
           // Cells are numbered row by row, so with a width of 10 cell 23 lies in column 3 of row
           // 2. The set counts distinct columns; any number of beds in one column counts once.
           columns.insert(c % g->w);
           if (g->terrain_at(c % g->w, c / g->w) != "dirt") out.push_back("greenhouse bed off the soil");
         }
         if (columns.size() < 3) out.push_back(printf_text("%zu bed columns", columns.size()));
       }},
      {"the plaza holds at least twelve ball cells and every spawn is open",
       [](const Valley& v, Problems& out) {
         for (const auto& [id, m] : v.maps) {
           for (const auto* list : {&m.spawns_forage, &m.spawns_rock, &m.spawns_hazard}) {
             for (int c : *list) {
               // The range test comes first and also guards the division: on a map of width 0 it
               // is already true and c % m.w is never computed.
               if (c < 0 || c >= m.w * m.h || is_solid_tile(m, id, nullptr, c % m.w, c / m.w)) {
                 out.push_back(id + printf_text(" spawn cell %d is not open", c));
               }
             }
           }
         }
         const MapData* plaza = v.map("plaza");
         if (!plaza || plaza->spawns_forage.size() < 12) out.push_back("the plaza has fewer than 12 ball cells");
         for (const char* id : {"town", "forest"}) {
           if (!v.map(id) || v.map(id)->spawns_forage.size() < 8) out.push_back(std::string(id) + " has few forage slots");
         }
         if (const MapData* forest = v.map("forest")) {
           // The dividing column lies at six tenths of the width, rounded down; on a map 40 wide
           // it is column 24.
           const int cut = forest->w * 6 / 10;
           int east = 0;
           for (int c : forest->spawns_forage) east += (c % forest->w) >= cut;
           // At least three cells are needed on each side. With ten cells and eight of them east,
           // 8 + 3 is more than 10, so the west side is too thin.
           if (east < 3 || static_cast<std::size_t>(east) + 3 > forest->spawns_forage.size()) {
             out.push_back("the forest needs forage on both sides of the creek");
           }
         }
       }},
      {"each cave floor has its entry, exit, landmark and rocks",
       [](const Valley& v, Problems& out) {
         for (int n = 1; n <= 12; ++n) {
           const std::string id = printf_text("mine_t%d", n);
           const MapData* m = v.map(id);
           // An absent floor is left to the first rule, which counts the maps.
           if (!m) continue;
           const MapAnchor* entry = m->find_anchor("entry");
           const MapAnchor* exit = m->find_anchor("exit");
           if (!entry || !exit) {
             out.push_back(id + " lacks entry or exit");
             // The checks that follow need both tiles, so a floor without them is not examined
             // further.
             continue;
           }
           const TilePos e = anchor_tile(*entry);
           const TilePos x = anchor_tile(*exit);
           int landmarks = 0;
           for (const MapDecor& d : m->decor) {
             if (d.prop != "strata_landmark") continue;
             ++landmarks;
             // The landmark is taken as two tiles by two from its decor position: at (5,5) it
             // covers columns and rows 5 and 6.
             if (e.x >= d.x && e.x < d.x + 2 && e.y >= d.y && e.y < d.y + 2) out.push_back(id + ": entry inside the landmark");
           }
           if (landmarks != 1) out.push_back(id + printf_text(": %d landmarks", landmarks));
           if (m->spawns_rock.size() < 35) out.push_back(id + printf_text(": %zu rock cells", m->spawns_rock.size()));
           if (m->spawns_hazard.empty()) out.push_back(id + ": no hazard cells");
           // The checkpoint elevator is drawn just above and left of the entry.
           for (const TilePos t : {TilePos{e.x, e.y - 1}, TilePos{e.x - 1, e.y - 1}, TilePos{e.x - 1, e.y}}) {
             if (is_solid_tile(*m, id, nullptr, t.x, t.y)) out.push_back(id + ": the elevator spot by the entry is walled");
           }
           // Rock cells hold rocks only while unbroken, so the open ground is what a miner walks.
           const auto seen = reachable(*m, id, nullptr, e);
           if (!m->in_bounds(x.x, x.y) || !seen[static_cast<std::size_t>(m->cell_index(x.x, x.y))]) {
             out.push_back(id + ": the exit cannot be reached from the entry");
           }
           const Json& bbox = json::at(json::at(json::get_obj(v.db.section("mine"), "templates"), id), "macroLandmark");
           const Json& box = json::at(bbox, "bbox");
           // Anything but a list of four is passed over. The numbers are read as left, top, width
           // and height; a width or height that is not whole becomes 0, and then no tile can lie
           // inside.
           if (box.is_array() && box.size() == 4) {
             const auto bx = json::whole_or(box[0], -1), by = json::whole_or(box[1], -1);
             const auto bw = json::whole_or(box[2], 0), bh = json::whole_or(box[3], 0);
             if (e.x >= bx && e.x < bx + bw && e.y >= by && e.y < by + bh) out.push_back(id + ": entry inside the focal box");
           }
         }
       }},
      {"the mine hub leaves room for the quarry",
       [](const Valley& v, Problems& out) {
         const MapData* m = v.map("mine");
         if (!m) return;
         int slots = 0;
         for (int y = 1; y < m->h - 1; ++y) {
           for (int x = 1; x < m->w - 1; ++x) {
             // Only every other tile counts, as on a chessboard: (1,2) may be a slot, (1,1) may
             // not. The outermost rows and columns are left out by the loop bounds.
             if ((x + y) % 2 == 0 || is_solid_tile(*m, "mine", nullptr, x, y) || warp_on(*m, x, y)) continue;
             bool near_anchor = false;
             for (const MapAnchor& a : m->anchors) {
               const TilePos t = anchor_tile(a);
               // Each anchor keeps its own tile and the eight around it free of slots.
               near_anchor = near_anchor || (std::abs(t.x - x) <= 1 && std::abs(t.y - y) <= 1);
             }
             slots += !near_anchor;
           }
         }
         if (slots < 24) out.push_back(printf_text("only %d quarry slots", slots));
       }},
  };
  return table;
}

// Loaded on first use and shared by the tests as const. What goes wrong while loading is gathered
// in db.errors, which ShippedContentLoadsWithoutErrors reads.
const ContentDb& shipped_content() {
  static const ContentDb db = [] {
    ContentDb d(LOAMRIDGE_SOURCE_DIR);
    d.load_all();
    return d;
  }();
  return db;
}

TEST(MapCheck, ShippedMapsPassEveryRule) {
  const Valley valley(shipped_content());
  for (const Rule& rule : rules()) {
    // A fresh list for each rule, and an EXPECT instead of an ASSERT, so one failing rule does not
    // hide the next. The text after << is only put together when the check fails.
    Problems problems;
    rule.check(valley, problems);
    EXPECT_TRUE(problems.empty()) << rule.name << ":\n  " << [&] {
      std::string s;
      for (const auto& p : problems) s += p + "\n  ";
      return s;
    }();
  }
}

TEST(MapCheck, ShippedContentLoadsWithoutErrors) {
  const ContentDb& db = shipped_content();
  EXPECT_EQ(db.maps.size(), 30u);
  // Turns false as soon as one section file is absent. While all are there, each load error fails
  // the test; otherwise only errors about maps do.
  bool every_section = true;
  for (const auto id : ContentDb::CONTENT_FILES) {
    every_section = every_section && std::filesystem::exists(db.data_root() / "content" / (std::string(id) + ".json"));
  }
  for (const auto& e : db.errors) {
    // Sections still being written may be missing; the maps never may.
    if (every_section || e.find("content/maps") != std::string::npos || e.find(" maps, loaded") != std::string::npos) {
      ADD_FAILURE() << e;
    }
  }
}

// A broken little valley: each fault is caught by the rule meant for it.
TEST(MapCheck, RulesCatchTheirFaults) {
  // Starts empty and loads nothing, so the two maps and one villager set below are the whole
  // content.
  ContentDb db;
  // A room of 6 by 6 built on the fixture map, with name, anchors, warps and walls replaced. Its
  // drawing grid is left alone, and the last expectation counts on that grid being at fault.
  auto room = [](const std::string& id, Json warps, Json anchors) {
    Json m = testing::fixture_map(id, 6, 6);
    m["name"] = id;
    m["anchors"] = std::move(anchors);
    m["warps"] = std::move(warps);
    // Solid tiles are packed as bits, row by row. With a width of 6, row 2 starts at bit 12, and
    // 0x3f sets six bits from there, 12 to 17.
    m["solid"] = {0x3fu << 12};  // row 2 is a wall
    return m;
  };
  // The start lies above the wall and the warp below it, so the door cannot be walked to. The warp
  // also names an anchor town does not have.
  db.maps["farm"] = room("farm", Json{{{"x", 1}, {"y", 4}, {"to", "town"}, {"anchor", "nowhere"}}},
                         {{"start", {{"x", 1}, {"y", 0}}}});
  // Town has no warps at all, so there is a way from the farm to it but none back.
  db.maps["town"] = room("town", Json::array(), {{"start", {{"x", 1}, {"y", 1}}}, {"square", {{"x", 2}, {"y", 1}}}});
  // The alias turns shop into store, and this valley has no such map.
  db.data["npcs"] = {{"npcs", {{{"id", "nana"}, {"homeAnchor", {{"anchor", "shop:counter"}}}}}}};
  const Valley valley(db);
  std::map<std::string, Problems> found;
  for (const Rule& rule : rules()) rule.check(valley, found[rule.name]);

  // Looks for a piece of text among one rule's problems. A rule name that matches nothing in the
  // table finds an empty list, so a misspelling here fails the expectation instead of passing
  // unseen.
  auto has = [&](const char* rule, const char* text) {
    for (const auto& p : found[rule]) {
      if (p.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("the index names the thirty maps", "2 maps"));
  EXPECT_TRUE(has("every warp leads to an existing map and anchor, away from that map's warps", "town has no anchor nowhere"));
  EXPECT_TRUE(has("every door and anchor stands on open ground reachable from start", "farm door (1,4) to town is not reachable"));
  EXPECT_TRUE(has("the doors join the valley", "no way back to the farm from town"));
  EXPECT_TRUE(has("every map a villager's schedule uses is reachable through doors", "nana keeps a schedule on store, which is no map"));
  EXPECT_TRUE(has("the first task is a tillable plot", "farm has no first_task"));
  EXPECT_TRUE(has("every map opens with its start anchor, has a size and a name", "drawing grid"));
}

}  // namespace
}  // namespace loamridge
