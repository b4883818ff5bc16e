/*
 * Turns map JSON into typed fields and answers whether a tile or a foot position is blocked.
 * MapData replaces malformed values with defaults and indexes, for each tile, the decor rows that
 * block it. CollisionQuery picks out the parts of a game record that matter to one map, and its
 * solid() lays them over the map's fixed bitset: added obstacles first, then cleared decor, then
 * the bitset itself. It keeps pointers into the record, so the record must outlive the query and
 * those parts must not be replaced meanwhile. WorldMap loads a map by id and keeps its tillable
 * cells as flags.
 */
#include "record/map_data.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include "record/content_db.hpp"
#include "record/text_format.hpp"
#include "record/prop_footprints.hpp"

namespace loamridge {

namespace {

// Larger maps than this are surely broken data; clamping keeps y * w + x inside an int.
constexpr std::int64_t MAX_MAP_SIDE = 4096;

// Negative or unusable sides become 0, which leaves a map with no tiles, and 5000 becomes 4096.
int side_of(const Json& map, std::string_view key) {
  const std::int64_t v = json::whole_or(json::at(map, key), 0);
  if (v < 0) return 0;
  return static_cast<int>(std::min(v, MAX_MAP_SIDE));
}

// Clamps instead of wrapping: 3000000000 becomes 2147483647, which lies outside every map, where a
// plain cast could land on a real tile. The fallback is only for values that are not whole
// numbers.
int whole_int(const Json& value, int fallback) {
  const auto v = json::as_whole(value);
  if (!v) return fallback;
  constexpr std::int64_t lo = std::numeric_limits<int>::min();
  constexpr std::int64_t hi = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp<std::int64_t>(*v, lo, hi));
}

std::vector<int> int_list(const Json& list) {
  std::vector<int> out;
  if (!list.is_array()) return out;
  out.reserve(list.size());
  // A bad entry becomes -1 instead of being dropped, so the list keeps its length; load_map skips
  // negative cells.
  for (const Json& v : list) out.push_back(whole_int(v, -1));
  return out;
}

bool flag_set(const Json& record, std::string_view flag) {
  return json::truthy(json::at(json::at(record, "flags"), flag));
}

// A tile key "%d,%d" without touching the heap.
struct TileKey {
  char text[32];
  std::size_t size = 0;
  TileKey(int x, int y) {
    // An int takes at most 11 characters, as in "-2147483648", so the 12-character limit leaves
    // room for the comma. The longest key is 23 characters, within the 32.
    char* end = std::to_chars(text, text + 12, x).ptr;
    *end++ = ',';
    end = std::to_chars(end, text + sizeof text, y).ptr;
    size = static_cast<std::size_t>(end - text);
  }
  // The view points into this object, so it must not be kept longer than the key.
  std::string_view view() const { return {text, size}; }
};

// The clearing record names a decor row "<map id>:<index>".
bool decor_gone(const Json& gone, std::string_view map_id, std::size_t index) {
  char suffix[24];
  const int n = std::snprintf(suffix, sizeof suffix, ":%zu", index);
  char key[160];
  // Ordinary ids are joined on the stack, "farm" and row 12 giving "farm:12"; an id too long for
  // the buffer takes the string path below. The buffer is not terminated, so the view carries the
  // length.
  if (map_id.size() + static_cast<std::size_t>(n) < sizeof key) {
    std::copy(map_id.begin(), map_id.end(), key);
    std::copy(suffix, suffix + n, key + map_id.size());
    return json::truthy(json::at(gone, std::string_view(key, map_id.size() + static_cast<std::size_t>(n))));
  }
  std::string long_key(map_id);
  long_key += suffix;
  return json::truthy(json::at(gone, long_key));
}

// True means the tile is walkable whatever the bitset says. Every row blocking the tile must be
// cleared: with two overlapping rows and one cleared, the bitset still decides. With no blocking
// row it also returns false. Water and wall stay closed even when their decor is gone.
bool cleared_decor_frees(const MapData& map, std::string_view map_id, const Json& gone, int x, int y) {
  bool cleared = false;
  const auto [first, last] = map.decor_blocking(x, y);
  for (const int* i = first; i != last; ++i) {
    if (decor_gone(gone, map_id, static_cast<std::size_t>(*i))) {
      cleared = true;
    } else {
      return false;  // a standing row still blocks; leave it to the bitset
    }
  }
  if (!cleared) return false;
  const std::string_view terrain = map.terrain_at(x, y);
  return terrain != "water" && terrain != "wall";
}

bool is_plain_name(std::string_view id) {
  if (id.empty()) return false;
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

TilePos tile_of_pixel(PixelPos p) {
  // A position read from a saved game may be anything; far-off or broken values land on a tile
  // outside every map (and so solid) instead of overflowing.
  auto tile = [](double v) {
    // Floor, not truncation: half a tile left of the map is -0.5, which must become tile -1 and
    // not tile 0.
    const double t = std::floor(v / TILE_SIZE);
    // Written as a negated range so that NaN, which fails both comparisons, is caught too. Half of
    // the minimum leaves room for adding small offsets without overflow.
    if (!(t > -1e9 && t < 1e9)) return std::numeric_limits<int>::min() / 2;
    return static_cast<int>(t);
  };
  return {tile(p.x), tile(p.y)};
}

bool is_mine_floor(std::string_view map_id) { return map_id.substr(0, 6) == "mine_t"; }

// Any id not recognised here counts as an interior.
MapGroup map_group(std::string_view map_id) {
  if (map_id == "farm" || map_id == "town" || map_id == "forest" || map_id == "plaza") return MapGroup::outdoor;
  if (map_id == "mine" || is_mine_floor(map_id)) return MapGroup::cave;
  return MapGroup::interior;
}

// This constructor also keeps a copy of the source JSON; the FieldsOnly one it delegates to fills
// in just the typed fields.
MapData::MapData(const Json& map) : MapData(map, FieldsOnly{}) {
  if (map.is_object()) _json = map;
}

MapData::MapData(const Json& map, FieldsOnly) {
  // Leaving here keeps _blocker_start empty, which is why decor_blocking tests for that.
  if (!map.is_object()) return;
  _empty = map.empty();
  id = json::get_str(map, "id");
  // Tells a missing name from one that is present but empty, since both leave name as "".
  has_name = json::at(map, "name").is_string();
  name = json::get_str(map, "name");
  w = side_of(map, "w");
  h = side_of(map, "h");
  edge = json::get_str(map, "edge", "wall");
  music = json::get_str(map, "music");

  const Json& tiles = json::at(map, "tiles");
  if (tiles.is_object()) {
    has_tiles = true;
    tw = side_of(tiles, "tw");
    th = side_of(tiles, "th");
    const Json& list = json::get_arr(tiles, "cells");
    cells.reserve(list.size());
    for (const Json& c : list) {
      MapTileCell cell;
      cell.set = json::get_str(c, "set", "grass");
      cell.idx = whole_int(json::at(c, "idx"), 0);
      cells.push_back(std::move(cell));
    }
  }

  for (const Json& g : json::get_arr(map, "ground")) ground.push_back(json::whole_or(g, -1));
  // A terrain that is not text keeps its place as "", because ground cells refer to terrains by
  // index and dropping one would shift those after it. A bad ground cell becomes -1, which
  // terrain_at reports as no terrain.
  for (const Json& t : json::get_arr(map, "terrains")) terrains.push_back(t.is_string() ? t.get<std::string>() : "");
  for (const Json& word : json::get_arr(map, "solid")) {
    // The mask keeps the low 32 bits, so a word written as a signed number means the same: -1
    // becomes 0xffffffff, all 32 cells solid.
    solid.push_back(static_cast<std::uint32_t>(static_cast<std::uint64_t>(json::whole_or(word, 0)) & 0xffffffffu));
  }
  tillable = int_list(json::at(map, "tillable"));

  const Json& anchor_obj = json::get_obj(map, "anchors");
  for (auto it = anchor_obj.begin(); it != anchor_obj.end(); ++it) {
    MapAnchor a;
    a.name = it.key();
    a.x = json::as_number(json::at(it.value(), "x")).value_or(1.0);
    a.y = json::as_number(json::at(it.value(), "y")).value_or(1.0);
    anchors.push_back(std::move(a));
  }

  for (const Json& row : json::get_arr(map, "warps")) {
    MapWarp wp;
    // A warp without a usable position sits at -1, so it matches no tile inside the map.
    wp.x = whole_int(json::at(row, "x"), -1);
    wp.y = whole_int(json::at(row, "y"), -1);
    wp.to = json::get_str(row, "to");
    wp.anchor = json::get_str(row, "anchor");
    wp.presentation = json::get_str(row, "presentation");
    warps.push_back(std::move(wp));
  }

  for (const Json& row : json::get_arr(map, "decor")) {
    MapDecor d;
    d.prop = json::get_str(row, "prop");
    d.x = whole_int(json::at(row, "x"), -1);
    d.y = whole_int(json::at(row, "y"), -1);
    decor.push_back(std::move(d));
  }

  const Json& spawns = json::get_obj(map, "spawns");
  spawns_forage = int_list(json::at(spawns, "forage"));
  spawns_rock = int_list(json::at(spawns, "rock"));
  spawns_hazard = int_list(json::at(spawns, "hazard"));

  // The first anchor with the building's name wins. Its index is stored instead of a pointer, so
  // it stays right when the MapData is copied or moved, as in load_map.
  for (std::size_t b = 0; b < DYNAMIC_BUILDINGS.size(); ++b) {
    for (std::size_t i = 0; i < anchors.size(); ++i) {
      if (anchors[i].name == DYNAMIC_BUILDINGS[b].anchor) {
        _building_anchor[b] = static_cast<int>(i);
        break;
      }
    }
  }

  // The clearing rules' blocking tiles lie within a 2 x 4 box of a row's corner; a counting
  // sort keeps list order.
  const std::size_t tiles_count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  _blocker_start.assign(tiles_count + 1, 0);
  // Both passes below go through this helper, so the counts and the fill agree on every tile. The
  // sums are done in long long because a decor coordinate may have been clamped to the largest
  // int.
  auto each_blocked = [&](const MapDecor& d, auto&& fn) {
    for (int dy = 0; dy < 4; ++dy) {
      for (int dx = 0; dx < 2; ++dx) {
        const long long bx = static_cast<long long>(d.x) + dx;
        const long long by = static_cast<long long>(d.y) + dy;
        if (bx < 0 || by < 0 || bx >= w || by >= h) continue;
        const int tx = static_cast<int>(bx);
        const int ty = static_cast<int>(by);
        if (Surface::decor_solid_at(d, tx, ty)) fn(static_cast<std::size_t>(ty) * static_cast<std::size_t>(w) + static_cast<std::size_t>(tx));
      }
    }
  };
  for (const MapDecor& d : decor) each_blocked(d, [&](std::size_t cell) { ++_blocker_start[cell + 1]; });
  // Running sums turn counts into start offsets. Counts of 2, 0 and 1 for three cells give 0, 2,
  // 2, 3, so the third cell's rows occupy positions 2 up to but not including 3.
  for (std::size_t c = 0; c < tiles_count; ++c) _blocker_start[c + 1] += _blocker_start[c];
  _blockers.assign(static_cast<std::size_t>(_blocker_start[tiles_count]), 0);
  // A separate write position per cell, so filling does not disturb the start offsets.
  std::vector<int> fill(_blocker_start.begin(), _blocker_start.end() - 1);
  for (std::size_t i = 0; i < decor.size(); ++i) {
    each_blocked(decor[i], [&](std::size_t cell) { _blockers[static_cast<std::size_t>(fill[cell]++)] = static_cast<int>(i); });
  }
}

// Null when the map has no anchor for that building, or the index is out of range. The pointer
// leads into this map's anchors.
const MapAnchor* MapData::building_anchor(std::size_t building) const {
  if (building >= _building_anchor.size() || _building_anchor[building] < 0) return nullptr;
  return &anchors[static_cast<std::size_t>(_building_anchor[building])];
}

// A half-open range of indexes into decor; equal ends mean that nothing blocks here. A cell's end
// is the next cell's start, which is why the offsets have one entry more than there are cells.
std::pair<const int*, const int*> MapData::decor_blocking(int x, int y) const {
  if (!in_bounds(x, y) || _blocker_start.empty()) return {nullptr, nullptr};
  const auto cell = static_cast<std::size_t>(cell_index(x, y));
  const int* base = _blockers.data();
  return {base + _blocker_start[cell], base + _blocker_start[cell + 1]};
}

// Thirty-two cells to a word, lowest bit first: cell 70 is bit 6 of word 2. Cells past the end of
// the list are not solid.
bool MapData::solid_bit(int cell) const {
  if (cell < 0) return false;
  const auto word = static_cast<std::size_t>(cell) / 32;
  if (word >= solid.size()) return false;
  return (solid[word] >> (static_cast<unsigned>(cell) % 32)) & 1u;
}

// Empty when the tile, its ground index or the terrain is out of range. cleared_decor_frees takes
// that as neither water nor wall.
std::string_view MapData::terrain_at(int x, int y) const {
  if (!in_bounds(x, y)) return {};
  const auto cell = static_cast<std::size_t>(cell_index(x, y));
  if (cell >= ground.size()) return {};
  const std::int64_t t = ground[cell];
  if (t < 0 || static_cast<std::uint64_t>(t) >= terrains.size()) return {};
  return terrains[static_cast<std::size_t>(t)];
}

const MapAnchor* MapData::find_anchor(std::string_view anchor_name) const {
  for (const auto& a : anchors) {
    if (a.name == anchor_name) return &a;
  }
  return nullptr;
}

// Falls back to the first anchor, then to tile (1, 1), so a wrong anchor name still yields a
// position.
PixelPos MapData::anchor_position(std::string_view anchor_name) const {
  const MapAnchor* a = find_anchor(anchor_name);
  if (!a && !anchors.empty()) a = &anchors.front();
  if (!a) return anchor_foot_point(1.0, 1.0);
  return anchor_foot_point(a->x, a->y);
}

// Same layout as MapData::solid_bit, read straight from the JSON words. The shift is at most 31,
// so bits above the low 32 never matter.
bool solid_bit_in(const Json& solid_words, int cell) {
  if (cell < 0 || !solid_words.is_array()) return false;
  const auto word = static_cast<std::size_t>(cell) / 32;
  if (word >= solid_words.size()) return false;
  const auto bits = static_cast<std::uint64_t>(json::whole_or(solid_words[word], 0));
  return (bits >> (static_cast<unsigned>(cell) % 32)) & 1u;
}

// The middle of the tile across and 0.82 of the way down: tile (3, 4) gives 3.5 and 4.82 tiles.
PixelPos anchor_foot_point(double x, double y) { return {(x + 0.5) * TILE_SIZE, (y + 0.82) * TILE_SIZE}; }

bool decor_blocks_tile(const MapDecor& row, int x, int y) { return Surface::decor_solid_at(row, x, y); }

// Each mask has h rows of w characters, and '#' marks a blocking tile. The order matters:
// _building_anchor and the built flags use the same indexes.
const std::array<FarmBuilding, 2> DYNAMIC_BUILDINGS = {{
    {"greenhouse", "greenhouse", "greenhouse", 8, 6,
     {".#####..", ".######.", "########", "########", "########", "..####.."}},
    {"coop", "coop", "coop", 6, 6, {".####.", ".####.", ".####.", ".#####", "######", ".####."}},
}};

const std::array<MinecartStop, 3> MINECART_STOPS = {{{"farm", 24, 18}, {"town", 45, 13}, {"mine", 9, 9}}};

// Either the flag or the building's own entry in the record is enough. Without a record nothing is
// built.
bool building_unlocked(std::string_view flag, const Json* record) {
  if (!record) return false;
  if (flag_set(*record, flag)) return true;
  if (flag == "greenhouse") {
    return json::truthy(json::at(json::at(json::at(*record, "farm"), "greenhouse"), "unlocked"));
  }
  if (flag == "coop") return json::truthy(json::at(json::at(*record, "upgrades"), "coop"));
  return false;
}

// The "mine" stop needs its own flag on top of the general one; any other id needs just the
// general one.
bool minecart_stop_unlocked(std::string_view stop_map_id, const Json& record) {
  if (!flag_set(record, "minecart")) return false;
  if (stop_map_id == "mine") return flag_set(record, "mine_note_copper");
  return true;
}

namespace {

// The door-column rule of a built farm building; `built` says which buildings stand.
bool building_blocks(const MapData& map, const std::array<bool, 2>& built, int x, int y) {
  for (std::size_t i = 0; i < DYNAMIC_BUILDINGS.size(); ++i) {
    const FarmBuilding& b = DYNAMIC_BUILDINGS[i];
    const MapAnchor* a = map.building_anchor(i);
    if (!built[i] || !a) continue;
    const int ax = static_cast<int>(std::floor(a->x));
    const int ay = static_cast<int>(std::floor(a->y));
    if (x < ax || y < ay || x >= ax + b.w || y >= ay + b.h) continue;
    const std::string_view row = b.mask[static_cast<std::size_t>(y - ay)];
    const auto col = static_cast<std::size_t>(x - ax);
    if (col >= row.size() || row[col] != '#') continue;
    const bool bottom_row = y == ay + b.h - 1;
    for (const MapWarp& wp : map.warps) {
      // A warp into the building opens its own tile and the bottom-row tile in the same column.
      // For a greenhouse anchored at (10, 5) with a warp at (14, 9), both (14, 9) and (14, 10) are
      // open, while (13, 10) still blocks.
      if (wp.to == b.interior && wp.x == x && (wp.y == y || bottom_row)) return false;
    }
    return true;
  }
  return false;
}

// Treating an empty object as absent lets solid() skip building a tile key when there is nothing
// to look up.
const Json* non_empty_object(const Json& v) { return v.is_object() && !v.empty() ? &v : nullptr; }

}  // namespace

bool dynamic_building_blocks(const MapData& map, const Json* record, int x, int y) {
  return building_blocks(map, {building_unlocked(DYNAMIC_BUILDINGS[0].flag, record), building_unlocked(DYNAMIC_BUILDINGS[1].flag, record)}, x, y);
}

CollisionQuery::CollisionQuery(const MapData& map, std::string_view map_id, const Json* record)
    : _map(map), _map_id(map_id) {
  // Without a usable record the query answers from the map's bounds and bitset alone.
  if (!record || !record->is_object()) return;
  _record = true;
  _farm = map_id == "farm";
  if (_farm) {
    _machines = non_empty_object(json::at(*record, "machines"));
    _placed = non_empty_object(json::at(json::at(*record, "farm"), "placed"));
    for (std::size_t i = 0; i < DYNAMIC_BUILDINGS.size(); ++i) _built[i] = building_unlocked(DYNAMIC_BUILDINGS[i].flag, record);
    _finale = flag_set(*record, "shelter_finale");
  }
  for (const MinecartStop& stop : MINECART_STOPS) {
    if (stop.map_id == map_id && minecart_stop_unlocked(map_id, *record)) _stop = &stop;
  }
  const Json& run = json::at(*record, "run");
  // Mine floors take their rocks from the run's mine, and the "mine" map takes them from the run's
  // quarry.
  if (is_mine_floor(map_id)) {
    const Json& mine = json::at(run, "mine");
    if (!mine.is_null()) _rocks = &json::get_arr(mine, "rocks");
  } else if (map_id == "mine") {
    const Json& quarry = json::at(run, "quarry");
    if (!quarry.is_null()) _rocks = &json::get_arr(quarry, "rocks");
  }
  _gone = non_empty_object(json::at(json::at(run, "surface"), "gone"));
}

// Outside the map is solid. Added obstacles come before the cleared-decor test because that test
// answers "free" outright: a machine standing where decor was cleared must still block.
bool CollisionQuery::solid(int x, int y) const {
  if (!_map.in_bounds(x, y)) return true;
  if (_record) {
    if (_farm) {
      if (_machines || _placed) {
        const TileKey key(x, y);
        if (_machines && json::has(*_machines, key.view())) return true;
        if (_placed && json::has(*_placed, key.view())) return true;
      }
      if ((_built[0] || _built[1]) && building_blocks(_map, _built, x, y)) return true;
      if (_finale && x == 6 && y == 13) return true;
    }
    if (_stop && _stop->x == x && _stop->y == y) return true;
    if (_rocks) {
      for (const Json& rock : *_rocks) {
        if (json::truthy(json::at(rock, "broken"))) continue;
        // A rock lacking a coordinate gets the smallest int, which no tile inside the map can
        // equal.
        if (whole_int(json::at(rock, "x"), std::numeric_limits<int>::min()) == x &&
            whole_int(json::at(rock, "y"), std::numeric_limits<int>::min()) == y) {
          return true;
        }
      }
    }
    if (_gone && cleared_decor_frees(_map, _map_id, *_gone, x, y)) return false;
  }
  return _map.solid_bit(_map.cell_index(x, y));
}

bool CollisionQuery::can_occupy(PixelPos foot) const {
  // The corners of a box 14 pixels wide and 8 high, set off from the foot point. Just these four
  // points are tested, and one solid tile among them is enough to refuse.
  static constexpr PixelPos CORNERS[4] = {{-7.0, -9.0}, {7.0, -9.0}, {-7.0, -1.0}, {7.0, -1.0}};
  for (const PixelPos& c : CORNERS) {
    const TilePos t = tile_of_pixel({foot.x + c.x, foot.y + c.y});
    if (solid(t.x, t.y)) return false;
  }
  return true;
}

// Sets up a query for a single answer; code testing many tiles against an unchanged record can
// hold one CollisionQuery instead.
bool is_solid_tile(const MapData& map, std::string_view map_id, const Json* record, int x, int y) {
  return CollisionQuery(map, map_id, record).solid(x, y);
}

bool can_occupy(const MapData& map, std::string_view map_id, const Json* record, PixelPos foot) {
  return CollisionQuery(map, map_id, record).can_occupy(foot);
}

// The content and record are kept as pointers, so both must outlive their use here. With null
// content, load_map reads files under data_root.
void WorldMap::configure(const ContentDb* content, const Json* record, std::filesystem::path data_root) {
  _content = content;
  _record = record;
  _data_root = std::move(data_root);
}

// The current map is replaced only after the new one has proved to be a non-empty object, so a
// failed load returns false and leaves the old map and its tillable flags in place.
bool WorldMap::load_map(std::string_view id) {
  Json map = Json::object();
  if (_content) {
    map = _content->map_by_id(id);
  } else if (is_plain_name(id)) {
    // Only plain names: an id from a saved game must not walk out of the maps folder.
    std::ifstream in(_data_root / "content" / "maps" / (std::string(id) + ".json"), std::ios::binary);
    if (in) {
      std::ostringstream buffer;
      buffer << in.rdbuf();
      auto parsed = json::parse(buffer.str());
      if (parsed && parsed->is_object()) map = std::move(*parsed);
    }
  }
  if (!map.is_object() || map.empty()) {
    // The id is printed with an explicit length because a string_view need not end in a null
    // character.
    const std::string line = printf_text("Loamridge Veldt: map '%.*s' did not load", static_cast<int>(id.size()), id.data());
    if (_log) {
      _log(line);
    } else {
      std::cerr << line << '\n';
    }
    return false;
  }
  _map = MapData(map);
  _map_id = std::string(id);
  // Rebuilt for each map, so no flags carry over from the last one; cells outside the map,
  // including the -1 of bad entries, are skipped.
  _tillable.assign(static_cast<std::size_t>(_map.w) * static_cast<std::size_t>(_map.h), false);
  for (int cell : _map.tillable) {
    if (cell >= 0 && static_cast<std::size_t>(cell) < _tillable.size()) _tillable[static_cast<std::size_t>(cell)] = true;
  }
  return true;
}

// Returns whether anything changed. A tile outside the map is stored as not visible, but a change
// of tile still counts while the highlight is hidden.
bool WorldMap::set_target_highlight(TilePos tile, bool visible, bool valid) {
  const TargetHighlight next{tile, visible && tile_in_bounds(tile), valid};
  if (next == _highlight) return false;
  _highlight = next;
  return true;
}

// Before the first successful load the flags are empty, so every cell answers false.
bool WorldMap::is_tillable(int cell) const {
  return cell >= 0 && static_cast<std::size_t>(cell) < _tillable.size() && _tillable[static_cast<std::size_t>(cell)];
}

}  // namespace loamridge
