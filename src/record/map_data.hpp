// One map of the valley as the world reads it, and the current map with its collision.
// Nothing here draws: the drawing layers read the same record later.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json.hpp"

namespace loamridge {

class ContentDb;

constexpr int TILE_SIZE = 32;

struct TilePos {
  int x = 0;
  int y = 0;
  bool operator==(const TilePos&) const = default;
};

struct PixelPos {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const PixelPos&) const = default;
};

// The tile under a pixel point, rounding toward negative infinity.
TilePos tile_of_pixel(PixelPos p);

enum class MapGroup { outdoor, cave, interior };
MapGroup map_group(std::string_view map_id);
bool is_mine_floor(std::string_view map_id);  // the floor templates, "mine_t..."

struct MapAnchor {
  std::string name;
  double x = 1.0;  // a missing coordinate counts as 1
  double y = 1.0;
};

struct MapWarp {
  int x = 0;
  int y = 0;
  std::string to;
  std::string anchor;
  std::string presentation;  // "interior_door", "exterior_door", or anything else: a plain exit
};

struct MapDecor {
  std::string prop;
  int x = -1;  // a missing coordinate counts as -1, like the clearing rules read it
  int y = -1;
};

struct MapTileCell {
  std::string set = "grass";
  int idx = 0;
};

class MapData {
 public:
  MapData() = default;
  // Reads every key with its default; anything of the wrong kind counts as absent.
  explicit MapData(const Json& map);
  // The same fields without a copy of the object: json() is then an empty object. For readers
  // that run on every load, where copying a whole map would cost more than reading it.
  struct FieldsOnly {};
  MapData(const Json& map, FieldsOnly);

  // The object it was read from, for readers of keys this record does not name.
  const Json& json() const { return _json; }
  bool empty() const { return _empty; }

  std::string id;
  std::string name;
  bool has_name = false;
  int w = 0;
  int h = 0;
  std::string edge = "wall";
  std::string music;
  bool has_tiles = false;
  int tw = 0;
  int th = 0;
  std::vector<MapTileCell> cells;
  std::vector<std::int64_t> ground;
  std::vector<std::string> terrains;
  std::vector<std::uint32_t> solid;
  std::vector<int> tillable;
  std::vector<MapAnchor> anchors;  // file order
  std::vector<MapWarp> warps;
  std::vector<MapDecor> decor;
  std::vector<int> spawns_forage;
  std::vector<int> spawns_rock;
  std::vector<int> spawns_hazard;

  bool in_bounds(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  int cell_index(int x, int y) const { return y * w + x; }

  // The bitset alone: a word past the end of the list means not solid.
  bool solid_bit(int cell) const;
  // The terrain name of a tile, "" when its ground or terrain index is out of range.
  std::string_view terrain_at(int x, int y) const;

  const MapAnchor* find_anchor(std::string_view anchor_name) const;
  // The farm building's anchor (index into DYNAMIC_BUILDINGS), found once at read time.
  const MapAnchor* building_anchor(std::size_t building) const;
  // Indexes of the decor rows whose blocking tiles include this tile, in list order.
  std::pair<const int*, const int*> decor_blocking(int x, int y) const;
  // Foot point for a body placed at the anchor; see anchor_position_of.
  PixelPos anchor_position(std::string_view anchor_name) const;

 private:
  Json _json = Json::object();
  bool _empty = true;
  std::array<int, 2> _building_anchor = {-1, -1};
  // Per tile, a slice of _blockers: the decor rows that block it (usually none or one).
  std::vector<int> _blocker_start;
  std::vector<int> _blockers;
};

// Bit (cell mod 32) of word (cell div 32) of a solid list read straight from a map object,
// for readers of maps that are not loaded.
bool solid_bit_in(const Json& solid_words, int cell);

// The foot point for an anchor tile: the middle across, 0.82 of the tile down.
PixelPos anchor_foot_point(double x, double y);

// The clearing rules' blocking test, kept here for readers of the map record.
bool decor_blocks_tile(const MapDecor& row, int x, int y);

struct FarmBuilding {
  std::string_view flag;
  std::string_view interior;
  std::string_view anchor;
  int w;
  int h;
  std::array<std::string_view, 6> mask;  // top row first, '#' solid
};

extern const std::array<FarmBuilding, 2> DYNAMIC_BUILDINGS;

struct MinecartStop {
  std::string_view map_id;
  int x;
  int y;
};

extern const std::array<MinecartStop, 3> MINECART_STOPS;

// Whether a farm building stands, read from the game record (null: never).
bool building_unlocked(std::string_view flag, const Json* record);
// True once "minecart" is set; the mine's own stop also needs "mine_note_copper".
bool minecart_stop_unlocked(std::string_view stop_map_id, const Json& record);

// The collision chain over a map and, when given, the game record. The record's parts it
// reads are looked up once, so many tile tests in a row cost little; allocation-free.
// `map_id` is the id the map was loaded under; the map's own `id` key is not consulted.
// Both the map and the record must outlive the query.
class CollisionQuery {
 public:
  CollisionQuery(const MapData& map, std::string_view map_id, const Json* record);
  bool solid(int x, int y) const;
  bool can_occupy(PixelPos foot) const;

 private:
  const MapData& _map;
  std::string_view _map_id;
  bool _record = false;
  bool _farm = false;
  const Json* _machines = nullptr;
  const Json* _placed = nullptr;
  std::array<bool, 2> _built = {false, false};
  bool _finale = false;
  const MinecartStop* _stop = nullptr;  // in service on this map
  const Json* _rocks = nullptr;         // the day's floor or quarry rocks
  const Json* _gone = nullptr;          // today's cleared decor, when any
};

bool is_solid_tile(const MapData& map, std::string_view map_id, const Json* record, int x, int y);
// Whether a built farm building's mask closes the tile (the door column stays open).
bool dynamic_building_blocks(const MapData& map, const Json* record, int x, int y);
// The 14 x 8 foot box ending 1 pixel above the foot point touches no solid tile.
bool can_occupy(const MapData& map, std::string_view map_id, const Json* record, PixelPos foot);

// The tile in front of the hero as the target brackets show it.
struct TargetHighlight {
  TilePos tile;
  bool visible = false;
  bool valid = false;
  bool operator==(const TargetHighlight&) const = default;
};

// The current map: loading by id, anchors, extent and collision.
class WorldMap {
 public:
  using LogSink = std::function<void(const std::string&)>;

  // Without content, maps are read from content/maps/<id>.json under data_root; without a
  // record, collision is the bounds and the bitset alone.
  void configure(const ContentDb* content, const Json* record, std::filesystem::path data_root = {});
  void set_log(LogSink sink) { _log = std::move(sink); }

  // False (and the old map kept) when the map is missing or empty.
  bool load_map(std::string_view id);
  bool load_farm() { return load_map("farm"); }

  const MapData& map_data() const { return _map; }
  const std::string& map_id() const { return _map_id; }
  bool is_tillable(int cell) const;

  PixelPos anchor_position(std::string_view anchor) const { return _map.anchor_position(anchor); }
  PixelPos start_position() const { return anchor_position("start"); }
  std::pair<int, int> map_size_pixels() const { return {_map.w * TILE_SIZE, _map.h * TILE_SIZE}; }
  bool tile_in_bounds(TilePos t) const { return _map.in_bounds(t.x, t.y); }
  bool is_solid_tile(TilePos t) const { return loamridge::is_solid_tile(_map, _map_id, _record, t.x, t.y); }
  bool can_occupy(PixelPos foot) const { return loamridge::can_occupy(_map, _map_id, _record, foot); }

  // Keeps the target tile; it shows only while inside the map. True when any of the three
  // changed, so the drawing redraws only then.
  bool set_target_highlight(TilePos tile, bool visible, bool valid = false);
  const TargetHighlight& target_highlight_state() const { return _highlight; }

 private:
  const ContentDb* _content = nullptr;
  const Json* _record = nullptr;
  std::filesystem::path _data_root;
  MapData _map;
  std::string _map_id;
  std::vector<bool> _tillable;
  TargetHighlight _highlight;
  LogSink _log;
};

}  // namespace loamridge
