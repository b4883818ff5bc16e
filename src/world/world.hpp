// The world node "ValleyWorld": the current map and every question the game asks of its
// tiles, the farm tools over it, and the painting under its sprites (apron, cached ground,
// mine art, soil, glints, door mats and the target brackets). Draws only through Canvas.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/node.hpp"
#include "platform/signal.hpp"
#include "platform/json.hpp"
#include "sim/action_result.hpp"
#include "record/map_data.hpp"
#include "world/tile_queries.hpp"
#include "world/world_paint.hpp"
#include "world/world_sprites.hpp"

namespace loamridge {

class AssetStore;
class ContentDb;
class FarmTools;
class GameState;

inline constexpr double EDGE_APRON_HORIZONTAL = 640.0;
inline constexpr double EDGE_APRON_VERTICAL = 360.0;
// Cells per side of one cached ground chunk (512 x 512 cache pixels).
inline constexpr int GROUND_CHUNK_CELLS = 16;

Rect2 edge_apron_rect(const MapData& map);
// "grass_texture" when the map's edge is "grass", else "wall_tone".
std::string_view edge_apron_paint_kind(const MapData& map);
// "tile.grass.0.png" for a grass edge, "" otherwise.
std::string edge_apron_texture(const MapData& map);

// The mine floor's authored art, worked out from the run's mine record and the mine section.
struct MineArtPiece {
  std::string file;
  std::array<int, 4> box{};  // x, y, w, h in tiles
};
struct MineSceneLight {
  Vec2 center;  // in tiles
  double radius_tiles = 0.0;
  double radius_y_tiles = 0.0;
  double energy = 0.0;
  std::array<double, 3> color{};  // as the row gives it
};
struct MineAuthorshipPlan {
  bool empty = true;
  std::vector<MineArtPiece> motifs;
  std::optional<MineArtPiece> place;
  std::optional<MineArtPiece> modifier;
  std::optional<std::array<int, 4>> modifier_box;  // the modifier scene's region, when it has four numbers
  std::optional<MineSceneLight> scene_light;
};

// The plan for a map from the record and content; empty off a matching mine floor.
MineAuthorshipPlan mine_authorship_plan(std::string_view map_id, const MapData& map, const Json* record,
                                        const ContentDb* content);
// False when the plan's modifier box holds the decor row's tile.
bool mine_decor_anchor_visible(const MineAuthorshipPlan& plan, const MapDecor& row);

// Tile key "x,y" to a tile; anything not two parts at commas gives (0, 0).
TilePos _key_to_tile(std::string_view key);
// The same parse, telling apart keys that are not two whole numbers.
std::optional<TilePos> parse_tile_key(std::string_view key);

class World : public Node {
 public:
  World();
  ~World() override;

  // Without content, maps are read from content/maps/<id>.json under data_root.
  void configure(const ContentDb* content, GameState* game, std::filesystem::path data_root = {});
  // Where art comes from; without one the tree's host assets.
  void set_assets(AssetStore* assets) { _assets = assets; }

  bool load_map(std::string_view id);
  bool load_farm() { return load_map("farm"); }

  const std::string& map_id() const { return _map.map_id(); }
  const MapData& map_data() const { return _map.map_data(); }
  // The map as the hero and the farm tools read it.
  const WorldMap& world_map() const { return _map; }
  GameState* game() const { return _game; }
  const ContentDb* content() const { return _content; }
  const Json* record() const;

  std::pair<int, int> map_size_pixels() const { return _map.map_size_pixels(); }
  PixelPos anchor_position(std::string_view anchor) const { return _map.anchor_position(anchor); }
  PixelPos start_position() const { return _map.start_position(); }
  bool tile_in_bounds(TilePos t) const { return _map.tile_in_bounds(t); }
  bool is_solid_tile(TilePos t) const { return _map.is_solid_tile(t); }
  bool can_occupy(PixelPos foot) const { return _map.can_occupy(foot); }
  bool is_water_tile(TilePos t) const;
  bool is_tillable(TilePos t) const;
  bool greenhouse_plantable(TilePos t) const;
  bool is_reserved_building_tile(TilePos t) const;
  // A copy, so it stays valid across the load it usually leads to.
  std::optional<MapWarp> warp_at(TilePos t) const;
  std::string nearby_anchor(TilePos t, int radius = 1) const;
  std::string prop_at(TilePos t) const;
  std::string hen_at(TilePos t, int radius = 1) const;
  bool minecart_at(TilePos t, int radius = 1) const;
  // The turning tiles and the goal of a 4-way path; empty when there is none.
  std::vector<TilePos> walk_path(TilePos from, TilePos to, int limit = 4096) const;

  ActionResult try_use_tool_area(std::string_view tool, TilePos tile, std::string_view facing,
                                 std::string_view item_id = "seed_pawsnip", const Json& quality = Json(),
                                 const Json& src_crop = Json());

  // Rebuilds the sprite layers and lights from the map and the record, then redraws.
  void refresh_state();
  // While held (the valley covered by the title), refresh_state only notes that the sprites are
  // owed; letting go builds them then, once.
  void hold_sprites(bool held);
  bool sprites_held() const { return _sprites_held; }
  void set_target_highlight(TilePos tile, bool visible, bool valid = false);
  const TargetHighlight& target_highlight_state() const { return _map.target_highlight_state(); }

  Signal<std::string> map_loaded;

  // ---- for the sprite layers and overlays ----
  Node* props_layer() const { return _props; }
  Node* state_layer() const { return _state; }
  // Hen sprites as placed this frame; hen_at reads them.
  std::vector<HenPlacement> hen_placements;
  // The sprite layers' rebuilds and the lights, in the refresh's order.
  void _clear_light_registries();
  void _rebuild_props();
  void _rebuild_state();
  void _add_mine_scene_light();
  // Drawn between the door mats and the brackets.
  void _draw_exit_guides(Canvas& target);
  double animation_clock() const { return _clock; }
  void set_animation_clock(double seconds) { _clock = seconds; }
  int redraw_requests() const { return _redraws; }
  MineAuthorshipPlan mine_plan() const;
  // The sprite descriptions the layers were last built from.
  const std::vector<SpriteDesc>& prop_sprites() const { return _prop_descs; }
  const std::vector<SpriteDesc>& state_sprites() const { return _state_descs; }
  // Every light and lit pane made by the last refresh that still lives.
  std::vector<PointLight*> registered_lights() const;
  std::vector<WindowPane*> registered_panes() const;
  // Windows of a facade building's art, found once per "prop|path".
  std::vector<Rect2> facade_windows(const std::string& prop, const std::string& file, const Texture& art);
  int facade_scans() const { return _facade_scans; }
  // Per frame: sway, hens, and the lights switched by the hour.
  void update_layers();
  bool reduced_motion() const;

  // ---- art ----
  // The picture of an art file under assets/art, cached for the life of the world, misses
  // included; null for a missing, unreadable or empty picture.
  TexturePtr _texture(const std::string& name);
  static std::shared_ptr<Image> _normalize_water_wang(const Image& image);
  // Detaches every child of the node; they are freed at the end of the frame.
  static void _clear_children(Node* node);

  // ---- ground ----
  static std::uint32_t _imul32(std::int64_t a, std::uint32_t b);
  static std::uint32_t _hash_m32(std::int64_t x, std::int64_t y, std::int64_t salt);
  static double _xs_rnd(std::uint32_t& state);
  static int _variant_index(std::string_view set, int x, int y);
  bool _paving_is_court(int x, int y) const;
  void _draw_ground_cell(Canvas& target, int x, int y, const MapTileCell& cell);
  void _draw_phased_tile(Canvas& target, const Texture& texture, const Rect2& rect, int x, int y,
                         const Color& modulate = Color::white());
  void _paint_ground(Canvas& target);
  void _draw_tilled_overlay(Canvas& target, const std::vector<std::pair<TilePos, bool>>& soil);
  static void _draw_soil(Canvas& target, TilePos tile, bool watered);
  // The soil table of the current map, in drawing order (empty off the farm and greenhouse).
  std::vector<std::pair<TilePos, bool>> soil_table() const;

  // ---- caves ----
  CavePalette _cave_palette() const;
  void _draw_cave_floor(Canvas& target, const Rect2& rect, int x, int y);
  void _draw_wall_body(Canvas& target, const Rect2& rect, int seed_x, int seed_y, bool cliff);
  void _draw_wall_corners(Canvas& target, const Rect2& rect, int x, int y, int mask, bool cliff);

  // ---- interiors ----
  InteriorWallPaint interior_wall_cell_paint(int x, int y) const;
  void _draw_interior_wall_architecture(Canvas& target, const Rect2& rect, const InteriorWallPaint& paint);
  void _draw_interior_surround(Canvas& target, const Rect2& apron, double w, double h);
  void _draw_greenhouse_soil(Canvas& target, const Rect2& rect, int x, int y);

  // ---- details ----
  void _draw_door_thresholds(Canvas& target);
  void _draw_target_highlight(Canvas& target);
  void _draw_water_glints(Canvas& target);
  void _draw_mine_authorship(Canvas& target, const MineAuthorshipPlan& plan);

  // ---- ground cache ----
  void _rebuild_ground_cache();
  bool ground_cache_ready() const { return _cache_ready; }
  bool ground_cache_exists() const { return _cache_wanted; }
  int ground_cache_countdown() const { return _cache_countdown; }
  // Calls of the cell painter since the world was made (the benchmarks read it).
  std::uint64_t cell_paint_count() const { return _cell_paints; }
  // The world's view on the canvas, in map pixels; the camera sets it, all of it by default.
  void set_view_rect(std::optional<Rect2> view) { _view = view; }

  // Everything the world paints under its sprites, in order.
  void paint(Canvas& canvas);

 protected:
  void ready() override;
  void process(double dt) override;
  void draw(Canvas& canvas) override;

 private:
  AssetStore* assets() const;
  Rect2 visible_rect(Canvas& canvas) const;
  void build_chunks(Canvas& canvas);
  void request_redraw() { ++_redraws; }
  bool map_is_cave() const;
  bool map_is_outdoor() const;
  const InteriorStyle* interior_style() const;

  const ContentDb* _content = nullptr;
  GameState* _game = nullptr;
  WorldMap _map;
  std::unique_ptr<FarmTools> _tools;
  AssetStore* _assets = nullptr;
  Node* _props = nullptr;
  Node* _state = nullptr;
  std::map<std::string, TexturePtr, std::less<>> _texture_cache;
  double _clock = 0.0;
  bool _sprites_held = false;
  bool _sprites_owed = false;
  int _redraws = 0;
  std::uint32_t _phase_hash = 0;
  std::optional<Rect2> _view;

  // Ground cache: wanted after a load of a map with a grid; chunks made at the next draw.
  struct Chunk {
    Rect2 rect;  // in map pixels
    int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;  // cells covered, end exclusive
    TexturePtr target;
  };
  bool _cache_wanted = false;
  bool _cache_dirty = false;
  bool _cache_ready = false;
  bool _cache_failed = false;
  int _cache_countdown = 0;
  std::uint64_t _targets_generation = 0;
  std::vector<Chunk> _chunks;
  std::uint64_t _cell_paints = 0;

  // Sprite layers and lights.
  SpriteContext sprite_context(const MineAuthorshipPlan* plan);
  void mirror(Node* layer, const std::vector<SpriteDesc>& descs);
  PointLight* make_light(Node* parent, const SpriteLight& light);
  struct LightEntry {
    std::weak_ptr<void> life;
    PointLight* light;
    LightKind kind;
  };
  struct PaneEntry {
    std::weak_ptr<void> life;
    WindowPane* pane;
  };
  std::vector<SpriteDesc> _prop_descs;
  std::vector<SpriteDesc> _state_descs;
  std::vector<LightEntry> _lights;
  std::vector<PaneEntry> _panes;
  TexturePtr _light_texture;
  std::map<std::string, std::vector<Rect2>, std::less<>> _region_cache;
  int _facade_scans = 0;
};

}  // namespace loamridge
