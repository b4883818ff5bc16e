/*
 * Holds the current map together with the nodes and pictures that show it. Loading a map resets
 * the ground cache, rebuilds the sprite layers and then tells listeners; later changes to the
 * record come in through refresh_state, which the farm tools also call. Each frame process
 * advances the clock and the cache countdown, and paint lays down the apron, the ground and the
 * overlays in that order. The ground is drawn cell by cell until its chunks are ready, and again
 * whenever they cannot be made. Tile questions are passed on to the free functions with the live
 * map and record.
 */
#include "world/world.hpp"

#include <algorithm>
#include <cmath>

#include "platform/assets.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/rng.hpp"
#include "world/art_names.hpp"
#include "world/farm_tools.hpp"
#include "world/warps.hpp"

namespace loamridge {

namespace {

// Far below every depth a sprite can take, so the world's painting lies under its layers.
constexpr int WORLD_PAINT_Z = -1 << 20;

// The comparisons are strict, so rectangles that merely share an edge do not meet and nothing is
// painted for them.
bool rects_meet(const Rect2& a, const Rect2& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

Rect2 edge_apron_rect(const MapData& map) {
  return {-EDGE_APRON_HORIZONTAL, -EDGE_APRON_VERTICAL, map.w * 32.0 + 2 * EDGE_APRON_HORIZONTAL,
          map.h * 32.0 + 2 * EDGE_APRON_VERTICAL};
}

// Any edge other than "grass" counts as wall, an empty one included.
std::string_view edge_apron_paint_kind(const MapData& map) {
  return map.edge == "grass" ? "grass_texture" : "wall_tone";
}

std::string edge_apron_texture(const MapData& map) { return map.edge == "grass" ? ArtNames::grass_base_art(0) : ""; }

// The strict reader: exactly one comma, and on each side digits with an optional minus. "12,-3"
// gives (12, -3), while "1,2,3", "+4,5" and "4, 5" give nothing.
std::optional<TilePos> parse_tile_key(std::string_view key) {
  const auto comma = key.find(',');
  if (comma == std::string_view::npos || key.find(',', comma + 1) != std::string_view::npos) return std::nullopt;
  auto whole = [](std::string_view text) -> std::optional<int> {
    // Nine characters at most keep the value under a thousand million, so the sum below cannot
    // overflow an int.
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    int value = 0;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return text[0] == '-' ? -value : value;
  };
  const auto x = whole(key.substr(0, comma));
  const auto y = whole(key.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return TilePos{*x, *y};
}

// The lenient reader: a key without exactly one comma gives (0, 0), and a part that does not read
// as a whole number gives 0. A result of (0, 0) may therefore be a real tile or a bad key; only
// parse_tile_key tells them apart.
TilePos _key_to_tile(std::string_view key) {
  const auto comma = key.find(',');
  if (comma == std::string_view::npos || key.find(',', comma + 1) != std::string_view::npos) return {0, 0};
  auto number = [](std::string_view text) {
    Json j(std::string{text});
    return static_cast<int>(json::whole_or(j, 0));
  };
  return {number(key.substr(0, comma)), number(key.substr(comma + 1))};
}

World::World() : Node("ValleyWorld") {
  set_z_index(WORLD_PAINT_Z);
  // Sprites sort by their own depth, not below the world's painting.
  _props = make_child<Node>("Props");
  _props->set_z_relative(false);
  _state = make_child<Node>("WorldState");
  _state->set_z_relative(false);
  _map.set_log([](const std::string& line) { Log::error(line); });
}

World::~World() = default;

// The content and game pointers are kept, not owned, so both must outlive this world or be
// replaced by another call. The tools are made last because they work on the map configured just
// before.
void World::configure(const ContentDb* content, GameState* game, std::filesystem::path data_root) {
  _content = content;
  _game = game;
  if (data_root.empty() && content) data_root = content->data_root();
  _map.configure(content, game ? &game->data : nullptr, std::move(data_root));
  _tools = std::make_unique<FarmTools>(_map, game, [this] { refresh_state(); });
}

const Json* World::record() const { return _game ? &_game->data : nullptr; }

// A failed load returns before the cache, the sprites or the listeners are touched. On success the
// signal comes last, so listeners find the cache reset and, unless sprites are held, the layers
// rebuilt for the new map.
bool World::load_map(std::string_view id) {
  if (!_map.load_map(id)) return false;
  // The mask drops the top bit, which keeps the value within the range of a non-negative 32-bit
  // int.
  _phase_hash = hash_string(_map.map_id()) & 0x7fffffffu;
  _rebuild_ground_cache();
  refresh_state();
  map_loaded.emit(std::string(id));
  return true;
}

bool World::is_water_tile(TilePos t) const { return loamridge::is_water_tile(_map, t); }
bool World::is_tillable(TilePos t) const { return loamridge::is_tillable(_map, t); }
bool World::greenhouse_plantable(TilePos t) const { return loamridge::greenhouse_plantable(_map, record(), t); }
bool World::is_reserved_building_tile(TilePos t) const { return loamridge::is_reserved_building_tile(_map, t); }

// Hands out a copy, so the caller's warp does not depend on the map's list staying as it is.
std::optional<MapWarp> World::warp_at(TilePos t) const {
  const MapWarp* warp = loamridge::warp_at(_map, t);
  if (!warp) return std::nullopt;
  return *warp;
}

std::string World::nearby_anchor(TilePos t, int radius) const { return loamridge::nearby_anchor(_map, t, radius); }
std::string World::prop_at(TilePos t) const { return loamridge::prop_at(_map, record(), t); }
std::string World::hen_at(TilePos t, int radius) const { return loamridge::hen_at(_map, hen_placements, t, radius); }
bool World::minecart_at(TilePos t, int radius) const { return loamridge::minecart_at(_map, record(), t, radius); }

ActionResult World::try_use_tool_area(std::string_view tool, TilePos tile, std::string_view facing,
                                      std::string_view item_id, const Json& quality, const Json& src_crop) {
  // Covers a world used before configure: the tools are made on first use with whatever game
  // pointer is set, null included.
  if (!_tools) _tools = std::make_unique<FarmTools>(_map, _game, [this] { refresh_state(); });
  return _tools->try_use_tool_area(tool, tile, facing, item_id, quality, src_crop);
}

// The light registries are emptied before the rebuilds, so lights registered by the later steps
// are not wiped. While sprites are held nothing is rebuilt, and the request is only noted.
void World::refresh_state() {
  if (_sprites_held) {
    _sprites_owed = true;
    return;
  }
  _clear_light_registries();
  _rebuild_props();
  _rebuild_state();
  _add_mine_scene_light();
  request_redraw();
}

// However many refreshes were asked for during a hold, the release runs one. Holds are not
// counted: the first release ends them all. The flag must be lowered before refresh_state is
// called, or that call would only note itself as owed again.
void World::hold_sprites(bool held) {
  _sprites_held = held;
  if (held || !_sprites_owed) return;
  _sprites_owed = false;
  refresh_state();
}

void World::set_target_highlight(TilePos tile, bool visible, bool valid) {
  if (_map.set_target_highlight(tile, visible, valid)) request_redraw();
}

MineAuthorshipPlan World::mine_plan() const {
  return mine_authorship_plan(map_id(), map_data(), record(), _content);
}

bool World::map_is_cave() const { return map_group(map_id()) == MapGroup::cave; }
bool World::map_is_outdoor() const { return map_group(map_id()) == MapGroup::outdoor; }
const InteriorStyle* World::interior_style() const { return interior_style_of(map_id()); }

// ---- art ----

AssetStore* World::assets() const {
  // A store set on the world wins over the host's; without either, as when the node is outside a
  // tree, the result is null.
  if (_assets) return _assets;
  if (tree()) return &tree()->host().assets();
  return nullptr;
}

TexturePtr World::_texture(const std::string& name) {
  if (auto it = _texture_cache.find(name); it != _texture_cache.end()) return it->second;
  TexturePtr texture;
  if (AssetStore* store = assets()) {
    const std::string path = ArtNames::art_path(name);
    std::shared_ptr<const Image> image = store->exists(path) ? store->image(path) : nullptr;
    // A picture without pixels counts as missing, so nothing divides by its size.
    if (image && !image->empty()) {
      if (ArtNames::is_water_recolored(name)) image = _normalize_water_wang(*image);
      texture = std::make_shared<Texture>(image);
    }
  }
  // Misses are stored too, as null, so the store is asked only once for each name.
  _texture_cache.emplace(name, texture);
  return texture;
}

// Works on a copy, since the store's image may be shared. Each pixel's colour is packed as
// 0xRRGGBB, so bytes 0x12, 0x34, 0x56 are looked up as 0x123456; the alpha byte stays untouched.
std::shared_ptr<Image> World::_normalize_water_wang(const Image& image) {
  auto out = std::make_shared<Image>(image);
  const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
  // Pixels that cannot be read leave the picture as it was.
  if (image.empty() || image.rgba.size() < count) return out;
  for (std::size_t i = 0; i < count; i += 4) {
    std::uint8_t* p = &out->rgba[i];
    const std::uint32_t rgb = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    const std::uint32_t to = ArtNames::water_recolor(rgb);
    p[0] = static_cast<std::uint8_t>(to >> 16);
    p[1] = static_cast<std::uint8_t>(to >> 8);
    p[2] = static_cast<std::uint8_t>(to);
  }
  return out;
}

void World::_clear_children(Node* node) {
  if (!node) return;
  NodeTree* tree = node->tree();
  // Detached now so a rebuild sees an empty layer; freed once the frame is over, since a
  // caller may still hold one of them for the rest of this frame.
  auto graveyard = std::make_shared<std::vector<std::unique_ptr<Node>>>();
  while (node->child_count() > 0) graveyard->push_back(node->remove_child(node->child(node->child_count() - 1)));
  // The callback shares ownership of the list, which keeps the nodes alive after this function
  // returns. Without a tree there is nothing to defer to, and they are freed on return.
  if (tree) tree->call_deferred([graveyard] { graveyard->clear(); });
}


// ---- ground cache ----

void World::_rebuild_ground_cache() {
  // Readiness waits for two process steps: the countdown goes from 2 to 1 to 0, and until then
  // paint draws the ground directly.
  _cache_ready = false;
  _cache_countdown = 2;
  _chunks.clear();
  _cache_failed = false;
  const MapData& map = map_data();
  _cache_wanted = map.has_tiles && map.tw > 0 && map.th > 0;
  // Only a canvas can make render targets: the next draw paints the chunks.
  _cache_dirty = _cache_wanted;
}

void World::build_chunks(Canvas& canvas) {
  _chunks.clear();
  // Lowered before the work starts, so a failed attempt is not repeated on every draw;
  // _cache_failed then keeps the ground on the direct path until the next map load.
  _cache_dirty = false;
  _targets_generation = canvas.render_target_generation();
  const MapData& map = map_data();
  for (int cy = 0; cy < map.th; cy += GROUND_CHUNK_CELLS) {
    for (int cx = 0; cx < map.tw; cx += GROUND_CHUNK_CELLS) {
      Chunk chunk;
      chunk.cx0 = cx;
      chunk.cy0 = cy;
      chunk.cx1 = std::min(map.tw, cx + GROUND_CHUNK_CELLS);
      chunk.cy1 = std::min(map.th, cy + GROUND_CHUNK_CELLS);
      const int w = (chunk.cx1 - cx) * TILE_SIZE;
      const int h = (chunk.cy1 - cy) * TILE_SIZE;
      // Ground cells are shifted half a tile up and left of the map's tiles, so cell 0 starts at
      // pixel -16 and cell 8 at 8 * 32 - 16 = 240.
      chunk.rect = {cx * 32.0 - 16, cy * 32.0 - 16, static_cast<double>(w), static_cast<double>(h)};
      chunk.target = canvas.create_render_target(w, h);
      if (!chunk.target) {
        Log::warning("Loamridge Veldt: the ground cache could not be made; painting the ground directly");
        _chunks.clear();
        _cache_failed = true;
        return;
      }
      canvas.begin_target(*chunk.target);
      // Moves the chunk's top-left corner to the target's (0, 0), so cells are drawn at the same
      // map coordinates as on screen.
      canvas.set_origin({-chunk.rect.x, -chunk.rect.y});
      for (int y = chunk.cy0; y < chunk.cy1; ++y) {
        for (int x = chunk.cx0; x < chunk.cx1; ++x) {
          const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(map.tw) + static_cast<std::size_t>(x);
          if (i >= map.cells.size()) continue;
          _draw_ground_cell(canvas, x, y, map.cells[i]);
        }
      }
      canvas.end_target();
      _chunks.push_back(std::move(chunk));
    }
  }
}

void World::_paint_ground(Canvas& target) {
  const MapData& map = map_data();
  const Rect2 view = visible_rect(target);
  // Only the cells it has: a short list paints what is there.
  const int x0 = std::max(0, static_cast<int>(std::floor((view.x + 16) / 32)));
  const int y0 = std::max(0, static_cast<int>(std::floor((view.y + 16) / 32)));
  // Inverts the half-tile shift, with an exclusive end. A view from x 100 to 300 starts at
  // floor(116 / 32) = 3, whose cell spans 80 to 112, and ends before floor(316 / 32) + 1 = 10.
  const int x1 = std::min(map.tw, static_cast<int>(std::floor((view.x + view.w + 16) / 32)) + 1);
  const int y1 = std::min(map.th, static_cast<int>(std::floor((view.y + view.h + 16) / 32)) + 1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(map.tw) + static_cast<std::size_t>(x);
      if (i >= map.cells.size()) continue;
      _draw_ground_cell(target, x, y, map.cells[i]);
    }
  }
}

// ---- frame ----

void World::ready() {}

void World::process(double dt) {
  _clock += dt;
  update_layers();
  // The countdown runs whether or not a draw has painted the chunks yet, which is why paint also
  // checks that there are some.
  if (_cache_wanted && !_cache_failed && !_cache_ready && _cache_countdown > 0) {
    --_cache_countdown;
    if (_cache_countdown == 0) _cache_ready = true;
  }
  request_redraw();
}

Rect2 World::visible_rect(Canvas& canvas) const {
  if (_view) return *_view;
  const Vec2 size = canvas.size();
  // The canvas origin is where map pixel (0, 0) falls, so its negative is the view's corner:
  // origin (-200, -100) means the view starts at (200, 100).
  return {-canvas.origin().x, -canvas.origin().y, size.x, size.y};
}

void World::draw(Canvas& canvas) { paint(canvas); }

void World::paint(Canvas& canvas) {
  if (map_id().empty()) return;
  const MapData& map = map_data();
  // A changed generation means the render targets no longer hold what was painted into them, so
  // the chunks have to be built again.
  const bool lost = !_chunks.empty() && canvas.render_target_generation() != _targets_generation;
  if (_cache_wanted && !_cache_failed && (_cache_dirty || lost)) {
    // build_chunks leaves the origin set for its last chunk; without putting it back, everything
    // after would be drawn in the wrong place.
    const Vec2 origin = canvas.origin();
    build_chunks(canvas);
    canvas.set_origin(origin);
  }
  const Rect2 view = visible_rect(canvas);
  const double w = map.w * 32.0;
  const double h = map.h * 32.0;
  const Rect2 apron = edge_apron_rect(map);

  auto fill = [&](const Rect2& r, const Color& c) {
    if (rects_meet(r, view)) canvas.draw_rect(r, c);
  };
  if (edge_apron_paint_kind(map) == "wall_tone") {
    if (map_is_cave()) {
      fill(apron, hex("#161820"));
      const Color vignette{0.02f, 0.02f, 0.025f, 0.34f};
      fill({apron.x, apron.y, apron.w, 340}, vignette);
      fill({apron.x, h, apron.w, 340}, vignette);
      // The side bands stop at the map's bottom edge, where the full-width band begins, so the
      // translucent colour is not laid twice in the lower corners.
      fill({apron.x, 0, 620, h}, vignette);
      fill({w, 0, 620, h}, vignette);
    } else {
      _draw_interior_surround(canvas, apron, w, h);
    }
  } else {
    const Rect2 area{-656, -368, w + 1312, h + 736};
    TexturePtr grass = _texture(edge_apron_texture(map));
    // The ground's cells are opaque: the apron is only painted where they leave the view open.
    const bool full_grid = map.has_tiles && map.tw > 0 && map.th > 0 &&
                           map.cells.size() >= static_cast<std::size_t>(map.tw) * static_cast<std::size_t>(map.th);
    // An incomplete cell list leaves this rectangle empty, and the grass is then painted under the
    // whole map so that no gap shows through.
    const Rect2 ground = full_grid ? Rect2{-16, -16, map.tw * 32.0, map.th * 32.0} : Rect2{};
    if (!grass) {
      const Rect2 open = area.intersection(view);
      if (!ground.has_area() || !open.intersects(ground)) {
        fill(area, hex("#4f7746"));
      } else {
        // The open area less the ground is cut into four strips that do not overlap: those above
        // and below take the full width, the side ones only the ground's height. With the view
        // starting at (-100, -50) and the ground at (-16, -16), the top strip is 34 high and the
        // left one 84 wide.
        const Rect2 g = ground.intersection(open);
        const Color c = hex("#4f7746");
        fill({open.x, open.y, open.w, g.y - open.y}, c);
        fill({open.x, g.bottom(), open.w, open.bottom() - g.bottom()}, c);
        fill({open.x, g.y, g.x - open.x, g.h}, c);
        fill({g.right(), g.y, open.right() - g.right(), g.h}, c);
      }
    } else {
      const double tw = grass->width();
      const double th = grass->height();
      // Tiles are counted from the area's corner, not the view's, so the pattern stays still as
      // the view moves. For 32-pixel grass and a view at x 0 the first column is floor(656 / 32) =
      // 20, which starts at -16.
      const int ix0 = std::max(0, static_cast<int>(std::floor((view.x - area.x) / tw)));
      const int iy0 = std::max(0, static_cast<int>(std::floor((view.y - area.y) / th)));
      const int ix1 = std::min(static_cast<int>(std::ceil(area.w / tw)), static_cast<int>(std::floor((view.x + view.w - area.x) / tw)) + 1);
      const int iy1 = std::min(static_cast<int>(std::ceil(area.h / th)), static_cast<int>(std::floor((view.y + view.h - area.y) / th)) + 1);
      for (int iy = iy0; iy < iy1; ++iy) {
        for (int ix = ix0; ix < ix1; ++ix) {
          const double x = area.x + ix * tw;
          const double y = area.y + iy * th;
          // The last row and column are cut at the area's edge.
          const double cw = std::min(tw, area.x + area.w - x);
          const double ch = std::min(th, area.y + area.h - y);
          // Only a tile wholly under the ground is skipped; one that straddles its edge is drawn
          // and then partly covered.
          if (ground.has_area() && x >= ground.x && y >= ground.y && x + cw <= ground.right() && y + ch <= ground.bottom())
            continue;
          canvas.draw_texture(*grass, {x, y, cw, ch}, {0, 0, cw, ch});
        }
      }
    }
  }

  if (_cache_ready && !_chunks.empty()) {
    for (const Chunk& chunk : _chunks)
      if (rects_meet(chunk.rect, view)) canvas.draw_texture(*chunk.target, chunk.rect);
  } else {
    _paint_ground(canvas);
  }

  // Without a game only the apron and the ground are painted. The overlays below follow the
  // ground, so each lies over it, with the target highlight last and on top.
  if (!_game) return;
  const MineAuthorshipPlan plan = mine_plan();
  _draw_mine_authorship(canvas, plan);
  _draw_tilled_overlay(canvas, soil_table());
  _draw_water_glints(canvas);
  _draw_door_thresholds(canvas);
  _draw_exit_guides(canvas);
  _draw_target_highlight(canvas);
}

}  // namespace loamridge
