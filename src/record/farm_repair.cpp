/*
 * Fits the crops, soil, placed objects and machines of a saved record to the tiles of the loaded
 * farm and greenhouse maps. Positions are stored as "x,y" text keys; they are parsed into a Place,
 * tested against a Grid built from the map, and renamed when their tile will not do. repair_all
 * runs the four repairs in order, since the later ones read the keys the earlier ones settled.
 * Crops without a bed go to the farm's stranded_crops, objects without a free tile keep their old
 * key, and soil without a crop may be dropped.
 */
#include "record/farm_repair.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <vector>

#include "record/text_format.hpp"
#include "record/map_data.hpp"

namespace loamridge::FarmRepair {

namespace {

// The map with two extra flags for each tile, numbered row by row as y * w + x, so that the
// searches test a tile by index instead of scanning the map's lists.
struct Grid {
  MapData map;
  std::vector<char> tillable;
  std::vector<char> decor_origin;

  explicit Grid(const Json& map_json) : map(map_json, MapData::FieldsOnly{}) {
    // Negative sizes count as zero, which gives an empty grid rather than a huge allocation.
    const auto cells = static_cast<std::size_t>(std::max(0, map.w) * std::max(0, map.h));
    tillable.assign(cells, 0);
    decor_origin.assign(cells, 0);
    for (int index : map.tillable) {
      // Tile indices come from content, so those outside the map are ignored.
      if (index >= 0 && static_cast<std::size_t>(index) < cells) tillable[static_cast<std::size_t>(index)] = 1;
    }
    for (const auto& row : map.decor) {
      if (map.in_bounds(row.x, row.y)) decor_origin[static_cast<std::size_t>(map.cell_index(row.x, row.y))] = 1;
    }
  }
  int cells() const { return static_cast<int>(tillable.size()); }
  // One bit for each tile, 32 to a word: tile 70 is bit 6 of word 2. A negative index counts as
  // solid, while one past the stored words counts as open.
  bool solid(std::int64_t index) const {
    if (index < 0) return true;
    const auto word = static_cast<std::size_t>(index / 32);
    if (word >= map.solid.size()) return false;
    return (map.solid[word] >> (index % 32)) & 1u;
  }
  // The ground value is itself an index into the terrain names, so both steps are range checked; a
  // tile with no valid terrain is not water.
  bool water(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= map.ground.size()) return false;
    const std::int64_t terrain = map.ground[static_cast<std::size_t>(index)];
    return terrain >= 0 && static_cast<std::size_t>(terrain) < map.terrains.size() &&
           map.terrains[static_cast<std::size_t>(terrain)] == "water";
  }
  // Needs a width above zero. Both repairs that build a Grid return early for an empty map before
  // this is reached.
  int x_of(int index) const { return index % map.w; }
  int y_of(int index) const { return index / map.w; }
  std::string key_of(int index) const { return tile_key(x_of(index), y_of(index)); }
};

// What a key says about its position. It is canonical when tile_key would write the same text:
// "03,7" parses to the same tile as "3,7" but is not canonical.
struct Place {
  bool parses = false;
  bool canonical = false;
  std::int64_t x = 0;
  std::int64_t y = 0;
  int index = -1;  // -1 when outside the map or not parsing
};

Place place_of(std::string_view key, const Grid& grid) {
  Place p;
  if (const auto xy = parse_tile_key(key)) {
    p.parses = true;
    p.x = xy->first;
    p.y = xy->second;
    p.canonical = tile_key(p.x, p.y) == key;
    // The bounds are tested on the 64-bit values before the cast to int. On a map 40 wide, "3,7"
    // becomes 7 * 40 + 3 = 283.
    if (p.x >= 0 && p.y >= 0 && p.x < grid.map.w && p.y < grid.map.h) p.index = static_cast<int>(p.y * grid.map.w + p.x);
  }
  return p;
}

// Steps across plus steps down. The start may lie outside the map; a key that does not parse
// counts as 0,0, so its contents go to the free tile nearest the top left corner.
std::int64_t distance(const Grid& grid, int index, const Place& from) {
  return std::llabs(grid.x_of(index) - from.x) + std::llabs(grid.y_of(index) - from.y);
}

// A copy of the keys, so that callers can rename and erase members while they loop. Sorting makes
// the outcome independent of the order in which the record stores them.
std::vector<std::string> sorted_keys(const Json& obj) {
  std::vector<std::string> keys;
  if (obj.is_object()) {
    for (auto it = obj.begin(); it != obj.end(); ++it) keys.push_back(it.key());
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The value is taken out and the old key erased before the new one is added, since adding may move
// members. A value already under the new key would be replaced, so callers choose one that is not
// in use.
void rename_key(Json& obj, const std::string& from, const std::string& to) {
  Json value = std::move(obj[from]);
  obj.erase(from);
  obj[to] = std::move(value);
}

}  // namespace

// Takes exactly one comma with a whole number on each side, a sign allowed: "+3,07" gives 3 and 7,
// while "3," and "3, 7" give nothing.
std::optional<std::pair<std::int64_t, std::int64_t>> parse_tile_key(std::string_view key) {
  const auto comma = key.find(',');
  if (comma == std::string_view::npos || key.find(',', comma + 1) != std::string_view::npos) return std::nullopt;
  const auto part = [](std::string_view text) -> std::optional<std::int64_t> {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
      // Checked after every digit, so a long run of digits stops before it can overflow 64 bits.
      // The extra 1 lets the digits of INT_MIN through; the range test below then refuses the same
      // digits without a minus.
      if (value > static_cast<std::int64_t>(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return value;
  };
  const auto x = part(key.substr(0, comma));
  const auto y = part(key.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return std::make_pair(*x, *y);
}

std::string tile_key(std::int64_t x, std::int64_t y) {
  return printf_text("%lld,%lld", static_cast<long long>(x), static_cast<long long>(y));
}

// Moves each greenhouse crop that is not on an open bed to a free one, and parks the rest in
// stranded_crops. Returns the number parked; crops that found another bed are not counted.
int stray_greenhouse_crops(Json& record, const ContentDb& content) {
  const Json& map_json = content.map_by_id("greenhouse");
  // Without a map there would be no valid bed and every crop would look stray, so nothing is
  // touched.
  if (!map_json.is_object() || map_json.empty()) return 0;
  if (!json::at(record, "farm").is_object() || !json::at(record["farm"], "greenhouse").is_object()) return 0;
  if (!json::at(record["farm"]["greenhouse"], "crops").is_object()) return 0;
  const Grid grid(map_json);
  if (grid.map.w <= 0 || grid.map.h <= 0) return 0;
  // Before any reference into the farm is held: adding a key may move its members.
  if (!json::at(record["farm"], "stranded_crops").is_array()) record["farm"]["stranded_crops"] = Json::array();
  Json& greenhouse = record["farm"]["greenhouse"];

  std::vector<int> beds;
  for (int index : grid.map.tillable) {
    if (index >= 0 && index < grid.cells()) beds.push_back(index);
  }
  std::vector<int> columns;
  for (int index : beds) columns.push_back(grid.x_of(index));
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  std::set<int> locked;
  // Until the expansion is true, the last two columns that contain beds are closed. With beds in
  // columns 2 to 5, columns 4 and 5 are locked and crops there count as stray.
  if (json::at(json::get_obj(record, "upgrades"), "greenhouse_expansion") != true) {
    for (std::size_t i = columns.size() >= 2 ? columns.size() - 2 : 0; i < columns.size(); ++i) locked.insert(columns[i]);
  }
  std::set<std::string> valid;
  for (int index : beds) {
    if (!locked.count(grid.x_of(index))) valid.insert(grid.key_of(index));
  }
  // This reference stays good through the loop below because stranded_crops already exists, so
  // parking a crop adds no key to the farm.
  Json& crops = greenhouse["crops"];
  std::vector<std::string> free_keys;  // in text order, since `valid` is a sorted set
  for (const auto& key : valid) {
    if (!crops.contains(key)) free_keys.push_back(key);
  }
  std::size_t next_free = 0;

  // The keys are copied first because the loop renames and erases members of crops.
  std::vector<std::string> order;
  for (auto it = crops.begin(); it != crops.end(); ++it) order.push_back(it.key());
  int parked = 0;
  for (const auto& key : order) {
    // Compared as text, so a key such as "03,7" is stray even when its tile is an open bed.
    if (valid.count(key)) continue;
    if (next_free < free_keys.size()) {
      rename_key(crops, key, free_keys[next_free++]);
      continue;
    }
    // No bed left: park it like a farm crop rather than lose it.
    record["farm"]["stranded_crops"].push_back(
        {{"key", key}, {"crop", std::move(crops[key])}, {"tilled", true}, {"greenhouse", true}});
    crops.erase(key);
    ++parked;
  }
  return parked;
}

// Settles crops first, then soil, then placed objects and machines. Crops take their soil with
// them, so the soil left over afterwards can be judged by itself. Returns zero counts, with
// nothing moved, when the map or one of the objects it needs is missing or of the wrong kind.
TopologyCounts farm_topology(Json& record, const ContentDb& content, const LogSink& log) {
  TopologyCounts counts;
  const Json& map_json = content.map_by_id("farm");
  if (!map_json.is_object() || map_json.empty() || !json::at(record, "farm").is_object()) return counts;
  const Grid grid(map_json);
  if (grid.map.w <= 0 || grid.map.h <= 0) return counts;

  // Keys are added before any reference is taken, since adding may move an object's members.
  if (!json::has(record, "machines")) record["machines"] = Json::object();
  Json& farm = record["farm"];
  if (!json::at(farm, "stranded_crops").is_array()) farm["stranded_crops"] = Json::array();
  for (const char* key : {"crops", "tilled", "placed"}) {
    if (!json::has(farm, key)) farm[key] = Json::object();
  }
  // Something other than an object there is no layout this code can reason about; leave it.
  if (!farm["crops"].is_object() || !farm["tilled"].is_object() || !farm["placed"].is_object() ||
      !record["machines"].is_object()) {
    return counts;
  }
  Json& crops = farm["crops"];
  Json& tilled = farm["tilled"];
  Json& placed = farm["placed"];
  Json& machines = record["machines"];
  Json& stranded = farm["stranded_crops"];

  std::vector<int> destinations;
  std::vector<char> destination(static_cast<std::size_t>(grid.cells()), 0);
  for (int index = 0; index < grid.cells(); ++index) {
    // Stricter than crop_may_stay: a crop already on a tile where decor starts may remain, but no
    // crop is moved onto one.
    if (grid.tillable[static_cast<std::size_t>(index)] && !grid.solid(index) && !grid.decor_origin[static_cast<std::size_t>(index)]) {
      destinations.push_back(index);
      destination[static_cast<std::size_t>(index)] = 1;
    }
  }
  // How many crops, placed objects and machines stand on each tile under its plain key, so a
  // search for a free tile never looks a key up.
  std::vector<int> occupants(static_cast<std::size_t>(grid.cells()), 0);
  // Kept up to date by shift, so that once the beds are full the remaining crops skip the search.
  std::size_t free_destinations = destinations.size();
  const auto shift = [&](const std::string& key, int by) {
    const Place p = place_of(key, grid);
    // Only a plainly written key inside the map holds a tile; any other is ignored here and claims
    // one when it is renamed.
    if (!p.canonical || p.index < 0) return;
    int& count = occupants[static_cast<std::size_t>(p.index)];
    const bool was_free = count == 0;
    count += by;
    // Several things may share a tile, so only a change between empty and occupied alters the free
    // count: going from 2 to 1 frees nothing. Every key removed or added below must pass through
    // shift, or the searches would work from stale counts.
    if (destination[static_cast<std::size_t>(p.index)] && was_free != (count == 0)) {
      free_destinations = count == 0 ? free_destinations + 1 : free_destinations - 1;
    }
  };
  for (const Json* objects : {&crops, &placed, &machines}) {
    for (auto it = objects->begin(); it != objects->end(); ++it) shift(it.key(), 1);
  }
  const auto taken_index = [&](int index) { return occupants[static_cast<std::size_t>(index)] > 0; };
  const auto crop_may_stay = [&](const Place& p) {
    return p.index >= 0 && grid.tillable[static_cast<std::size_t>(p.index)] && !grid.solid(p.index);
  };
  // First free candidate at the smallest distance, candidates in ascending index order.
  const auto nearest_free = [&](const std::vector<int>& candidates, const Place& from, auto&& wanted) {
    int best = -1;
    std::int64_t best_distance = 0;
    for (int index : candidates) {
      if (taken_index(index) || !wanted(index)) continue;
      const std::int64_t d = distance(grid, index, from);
      // The strict comparison keeps the earlier index on a tie: with tiles 41 and 43 equally far
      // away, 41 wins.
      if (best < 0 || d < best_distance) {
        best = index;
        best_distance = d;
      }
    }
    return best;
  };

  for (const auto& key : sorted_keys(crops)) {
    const Place p = place_of(key, grid);
    if (crop_may_stay(p) && p.canonical) continue;
    Json crop = std::move(crops[key]);
    crops.erase(key);
    shift(key, -1);
    // Soil moves with its crop, so wet soil stays wet. A crop without a soil entry gets plain
    // true.
    Json soil = tilled.contains(key) ? std::move(tilled[key]) : Json(true);
    tilled.erase(key);
    // A key spelt another way ("03,7") goes to its own tile when that tile would keep it.
    std::string target;
    // Reached with a tile that may keep the crop only when the key is spelt another way; if the
    // plain key's tile is occupied, the crop looks for another bed.
    if (crop_may_stay(p) && !taken_index(p.index)) {
      target = tile_key(p.x, p.y);
    } else if (free_destinations > 0) {
      const int best = nearest_free(destinations, p, [](int) { return true; });
      if (best >= 0) target = grid.key_of(best);
    }
    if (target.empty()) {
      // The old key and the soil are stored with the crop, so the entry still tells where it
      // stood.
      stranded.push_back({{"key", key}, {"crop", std::move(crop)}, {"tilled", std::move(soil)}});
      ++counts.stranded;
      continue;
    }
    crops[target] = std::move(crop);
    tilled[target] = std::move(soil);
    shift(target, 1);
    ++counts.crops_moved;
  }

  for (const auto& key : sorted_keys(tilled)) {
    // The crop loop has already settled this tile, so its soil stays.
    if (crops.contains(key)) continue;
    const Place p = place_of(key, grid);
    if (crop_may_stay(p)) {
      if (p.canonical) continue;
      const std::string canonical = tile_key(p.x, p.y);
      // Bare soil at "03,7" is renamed to "3,7" unless that entry exists; then the spare one is
      // dropped and counted below.
      if (!tilled.contains(canonical)) {
        rename_key(tilled, key, canonical);
        continue;
      }
    }
    tilled.erase(key);
    ++counts.soil_dropped;
  }

  // Tiles an object may be moved to. Tillable ones are included, because the second search below
  // may need them.
  std::vector<int> open_tiles;
  for (int index = 0; index < grid.cells(); ++index) {
    if (!grid.solid(index) && !grid.water(index) && !grid.decor_origin[static_cast<std::size_t>(index)]) open_tiles.push_back(index);
  }
  const auto move_objects = [&](Json& objects, int& moved) {
    for (const auto& key : sorted_keys(objects)) {
      const Place p = place_of(key, grid);
      // Only a solid tile or one off the map forces a move; an object already on water or decor
      // remains, though none is sent there.
      const bool may_stay = p.index >= 0 && !grid.solid(p.index);
      if (may_stay && p.canonical) continue;
      std::string target;
      if (may_stay && !placed.contains(tile_key(p.x, p.y)) && !machines.contains(tile_key(p.x, p.y))) {
        target = tile_key(p.x, p.y);
      } else {
        // The first search keeps objects close and off the beds, at most 4 steps away: from 10,10
        // the tile 12,12 qualifies and 13,12 does not. The second accepts any free open tile, beds
        // included.
        int best = nearest_free(open_tiles, p, [&](int index) {
          return !grid.tillable[static_cast<std::size_t>(index)] && distance(grid, index, p) <= 4;
        });
        if (best < 0) best = nearest_free(open_tiles, p, [](int) { return true; });
        if (best >= 0) target = grid.key_of(best);
      }
      if (target.empty()) {
        // The object keeps its old key, so it is still in the record although it has no valid
        // tile.
        ++counts.unmoved;
        continue;
      }
      // Both shifts are needed: the next object searches the same counts and must see the old tile
      // released and the new one taken.
      shift(key, -1);
      rename_key(objects, key, target);
      shift(target, 1);
      ++moved;
    }
  };
  // Placed objects choose before machines, so they get the nearer tile when both want it.
  move_objects(placed, counts.placed_moved);
  move_objects(machines, counts.machines_moved);

  if (log) {
    // One message at most, and things left without a place take precedence over plain moves.
    if (counts.stranded > 0 || counts.unmoved > 0) {
      log(printf_text("Farm topology recovery retained %d stranded crop(s) and %d unmoved object(s); no player value was deleted.",
                      counts.stranded, counts.unmoved));
    } else if (counts.crops_moved > 0 || counts.soil_dropped > 0 || counts.placed_moved > 0 || counts.machines_moved > 0) {
      log(printf_text("Farm topology recovery: %d crops moved, %d empty soil dropped, %d placed objects moved, %d machines moved.",
                      counts.crops_moved, counts.soil_dropped, counts.placed_moved, counts.machines_moved));
    }
  }
  return counts;
}

// Removes tilled soil from under placed objects and machines, unless a crop is on the same key.
// Keys are matched as text, so this relies on farm_topology having rewritten other spellings
// first.
void tile_overlaps(Json& record) {
  if (!json::at(record, "farm").is_object()) return;
  Json& farm = record["farm"];
  if (!json::at(farm, "tilled").is_object()) return;
  Json& tilled = farm["tilled"];
  const Json& crops = json::get_obj(farm, "crops");
  for (const Json* objects : {&json::get_obj(farm, "placed"), &json::get_obj(record, "machines")}) {
    for (auto it = objects->begin(); it != objects->end(); ++it) {
      if (tilled.contains(it.key()) && !crops.contains(it.key())) tilled.erase(it.key());
    }
  }
}

// Makes a crop's watered flag and the "wet" soil under it agree. Whichever side says wet wins, so
// neither is ever dried here; a crop with no soil entry is left alone.
void moisture(Json& record) {
  if (!json::at(record, "farm").is_object()) return;
  Json& farm = record["farm"];
  if (!json::at(farm, "crops").is_object() || !json::at(farm, "tilled").is_object()) return;
  Json& tilled = farm["tilled"];
  bool newly_watered = false;
  for (auto it = farm["crops"].begin(); it != farm["crops"].end(); ++it) {
    Json& crop = it.value();
    if (!crop.is_object() || !tilled.contains(it.key())) continue;
    Json& soil = tilled[it.key()];
    if (json::truthy(json::at(crop, "watered"))) {
      if (soil != "wet") soil = "wet";
    } else if (soil == "wet") {
      crop["watered"] = true;
      newly_watered = true;
    }
  }
  // Left until after the loop because adding "flags" may move the record's members, and the farm
  // references are in use until then. Crops that were already watered do not set the flag by
  // themselves.
  if (newly_watered) {
    Json& flags = json::ensure_obj(record, "flags");
    if (!json::truthy(json::at(flags, "first_watered_crop"))) flags["first_watered_crop"] = true;
  }
}

// The order matters: overlaps and moisture match soil, crops and objects by key, so they must
// follow farm_topology, which may change those keys.
void repair_all(Json& record, const ContentDb& content, const LogSink& log) {
  const int parked = stray_greenhouse_crops(record, content);
  if (parked > 0 && log) {
    log(printf_text("Greenhouse recovery parked %d crop(s) with no free bed; no player value was deleted.", parked));
  }
  farm_topology(record, content, log);
  tile_overlaps(record);
  moisture(record);
}

}  // namespace loamridge::FarmRepair
