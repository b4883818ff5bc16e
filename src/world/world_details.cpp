// What the world paints over its ground each frame (mine art, tilled soil, glints, door
// mats, the target brackets) and the small services beside them: walk paths and the mine
// floor's art plan.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/farming.hpp"
#include "world/art_names.hpp"
#include "world/world.hpp"

namespace loamridge {

namespace {

// Takes an array of exactly four numbers; other shapes give nullopt, so callers treat a malformed
// row as absent. Flooring sends -0.5 to -1, where a plain cast would give 0.
std::optional<std::array<int, 4>> box_of(const Json& value) {
  if (!value.is_array() || value.size() != 4) return std::nullopt;
  std::array<int, 4> box{};
  for (std::size_t i = 0; i < 4; ++i) {
    if (!value[i].is_number()) return std::nullopt;
    box[i] = static_cast<int>(std::floor(value[i].get<double>()));
  }
  return box;
}

// The same shape test without the flooring, because a scene light may be centred partway into a
// tile.
std::optional<std::array<double, 4>> real_box_of(const Json& value) {
  if (!value.is_array() || value.size() != 4) return std::nullopt;
  std::array<double, 4> box{};
  for (std::size_t i = 0; i < 4; ++i) {
    if (!value[i].is_number()) return std::nullopt;
    box[i] = value[i].get<double>();
  }
  return box;
}

// Boxes are half-open, so sharing an edge is no overlap: {1,1,2,2} and {3,1,2,2} fail on 3 < 1 +
// 2.
bool boxes_overlap(const std::array<int, 4>& a, const std::array<int, 4>& b) {
  return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}


}  // namespace

// ---- mine floor art ----

MineAuthorshipPlan mine_authorship_plan(std::string_view map_id, const MapData& map, const Json* record,
                                        const ContentDb* content) {
  MineAuthorshipPlan plan;
  if (!record || !content || !is_mine_floor(map_id)) return plan;
  const Json& mine = json::at(json::at(*record, "run"), "mine");
  // The run must be on this very floor; a run on another template leaves the plan empty.
  if (!mine.is_object() || json::get_str(mine, "template") != map_id) return plan;
  const Json& section = content->section("mine");
  const Json& row = json::at(json::at(section, "templates"), map_id);
  if (!row.is_object() || row.empty()) return plan;
  const std::string band = json::get_str(mine, "band");
  // The band becomes part of the art file names below, so an unlisted one stops here.
  if (std::find(ArtNames::MINE_BANDS.begin(), ArtNames::MINE_BANDS.end(), band) == ArtNames::MINE_BANDS.end()) return plan;
  // From here the plan counts as filled. Each later piece is optional, and the early returns below
  // keep what was found before them.
  plan.empty = false;

  const Json& landmark = json::at(row, "macroLandmark");
  const Json& scene = json::at(row, "modifierScene");
  const auto landmark_box = box_of(json::at(landmark, "bbox"));
  const auto region = box_of(json::at(scene, "region"));
  plan.modifier_box = region;

  // A 2 x 2 square of stone, named by its top-left tile, with the hash that ranks it.
  struct Candidate {
    std::uint32_t score;
    int x, y;
  };
  std::vector<Candidate> candidates;
  auto stone = [&](int x, int y) { return map.terrain_at(x, y) == "stone"; };
  // Stopping at h - 3 and w - 3 keeps the outer ring of tiles clear: with w = 10 the last square
  // starts at 7 and covers columns 7 and 8.
  for (int y = 1; y <= map.h - 3; ++y) {
    for (int x = 1; x <= map.w - 3; ++x) {
      if (!stone(x, y) || !stone(x + 1, y) || !stone(x, y + 1) || !stone(x + 1, y + 1)) continue;
      const std::array<int, 4> square{x, y, 2, 2};
      if (landmark_box && boxes_overlap(square, *landmark_box)) continue;
      if (region && boxes_overlap(square, *region)) continue;
      // The score depends on the tile and a fixed salt alone, so a floor gets the same motifs at
      // each call.
      candidates.push_back({World::_hash_m32(x, y, 1202), x, y});
    }
  }
  // Equal scores fall back to y, then x. No two candidates share a tile, so the order is total and
  // std::sort cannot shuffle ties.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.score != b.score) return a.score < b.score;
    if (a.y != b.y) return a.y < b.y;
    return a.x < b.x;
  });
  // Greedy choice: the lowest score is taken first and later squares must keep clear of it, up to
  // three motifs.
  for (const Candidate& c : candidates) {
    if (plan.motifs.size() >= 3) break;
    const std::array<int, 4> square{c.x, c.y, 2, 2};
    bool touches = false;
    for (const MineArtPiece& taken : plan.motifs) {
      // The taken square grown by one tile on each side, which forces a gap, diagonals included.
      // One taken at (5,5) blocks columns 4 to 7, so a square at (7,5) is refused and one at (8,5)
      // fits.
      const std::array<int, 4> around{taken.box[0] - 1, taken.box[1] - 1, 4, 4};
      if (boxes_overlap(square, around)) touches = true;
    }
    if (touches) continue;
    // The size before the push is the motif's number, so the pieces ask for art 0, 1 and 2 in the
    // order they were chosen.
    plan.motifs.push_back(
        {ArtNames::mine_motif_art(band, static_cast<int>(plan.motifs.size())), square});
  }

  const Json& asset_key = json::at(landmark, "assetKey");
  if (asset_key.is_string() && landmark_box) plan.place = MineArtPiece{ArtNames::mine_asset_file(asset_key.get<std::string>()), *landmark_box};

  const Json& modifier = json::at(mine, "modifier");
  // The record may hold the modifier as a bare id or as an object with an "id".
  const std::string family = modifier.is_string() ? modifier.get<std::string>() : json::get_str(modifier, "id");
  const Json* entry = nullptr;
  for (const Json& m : json::get_arr(section, "modifiers")) {
    if (json::get_str(m, "id") == family) {
      entry = &m;
      break;
    }
  }
  // A run without a known modifier ends here and keeps its motifs and landmark.
  if (!entry || family.empty()) return plan;
  const Json& pattern = json::at(*entry, "sceneAssetPattern");
  if (pattern.is_string() && region) {
    plan.modifier = MineArtPiece{
        ArtNames::modifier_scene_art(pattern.get<std::string>(), band, json::get_str(scene, "orientation")), *region};
  }

  const Json& light = json::at(*entry, "sceneLight");
  if (!light.is_object() || light.empty()) return plan;
  // The region is read again as real numbers, since box_of has floored the copy used for the art.
  const auto light_region = real_box_of(json::at(scene, "region"));
  const auto feature = real_box_of(json::at(json::at(*entry, "sceneFeatures"), json::get_str(light, "feature")));
  const Json& color = json::at(json::at(light, "bandColors"), band);
  if (!light_region || !feature || !color.is_array() || color.size() != 3) return plan;
  // All three entries are checked before the get<double>() calls below, which would throw on a
  // value of another type.
  for (const Json& c : color)
    if (!c.is_number()) return plan;
  MineSceneLight scene_light;
  // The feature box is relative to the region, and the light sits in its middle. Region [4,6,8,5]
  // with feature [2,1,1,1] gives (4 + 2 + 0.5, 6 + 1 + 0.5) = (6.5, 7.5).
  scene_light.center = {(*light_region)[0] + (*feature)[0] + (*feature)[2] / 2,
                        (*light_region)[1] + (*feature)[1] + (*feature)[3] / 2};
  scene_light.radius_tiles = json::get_num(light, "radiusTiles", 0.0);
  scene_light.radius_y_tiles = json::get_num(light, "radiusYTiles", 0.0);
  scene_light.energy = json::get_num(light, "nativeEnergy", 0.0);
  for (std::size_t i = 0; i < 3; ++i) scene_light.color[i] = color[i].get<double>();
  plan.scene_light = scene_light;
  return plan;
}

// Tests the box of the modifier art, so a region without art hides nothing. The far edges are
// exclusive: box {4,6,8,5} hides x 4 to 11 and y 6 to 10.
bool mine_decor_anchor_visible(const MineAuthorshipPlan& plan, const MapDecor& row) {
  if (!plan.modifier) return true;
  const auto& b = plan.modifier->box;
  return !(row.x >= b[0] && row.x < b[0] + b[2] && row.y >= b[1] && row.y < b[1] + b[3]);
}

void World::_draw_mine_authorship(Canvas& target, const MineAuthorshipPlan& plan) {
  if (plan.empty) return;
  const Rect2 view = visible_rect(target);
  auto draw = [&](const MineArtPiece& piece) {
    const Rect2 r{piece.box[0] * 32.0, piece.box[1] * 32.0, piece.box[2] * 32.0, piece.box[3] * 32.0};
    // Testing the view before _texture means art that has not been on screen is not loaded yet.
    if (!r.intersects(view)) return;
    if (TexturePtr art = _texture(piece.file)) target.draw_texture(*art, r);
  };
  // Later pieces cover earlier ones. Motifs were placed clear of both other boxes, but the
  // landmark and the modifier scene may overlap, and then the scene is on top.
  for (const MineArtPiece& motif : plan.motifs) draw(motif);
  if (plan.place) draw(*plan.place);
  if (plan.modifier) draw(*plan.modifier);
}

// ---- soil ----

std::vector<std::pair<TilePos, bool>> World::soil_table() const {
  // On the farm, tilled rows come first and then crops whose tile has no row yet, so a tile is
  // listed once. The order matters to the overlay, which walks this list.
  std::vector<std::pair<TilePos, bool>> soil;
  if (!_game) return soil;
  const Json& record = _game->data;
  const Json& farm = json::at(record, "farm");
  if (map_id() == "farm") {
    // Maps a tile to its row in soil, so the crop pass can find and update a row already added.
    std::unordered_map<long long, std::size_t> at;
    // Packs x into the high half and y into the low half. The cast to unsigned stops a negative y
    // from sign-extending over the bits of x.
    auto key_of = [](TilePos t) { return (static_cast<long long>(t.x) << 32) ^ static_cast<unsigned>(t.y); };
    for (const auto& [key, value] : json::get_obj(farm, "tilled").items()) {
      // A key that is not two whole numbers names no tile; it is not drawn in the corner.
      const auto tile = parse_tile_key(key);
      if (!tile || at.count(key_of(*tile))) continue;
      at[key_of(*tile)] = soil.size();
      soil.emplace_back(*tile, Farming::soil_is_wet(record, key));
    }
    for (const auto& [key, crop] : json::get_obj(farm, "crops").items()) {
      const auto tile = parse_tile_key(key);
      if (!tile) continue;
      const bool wet = Farming::soil_is_wet(record, key);
      auto it = at.find(key_of(*tile));
      // A crop without a tilled entry still gets soil under it.
      if (it == at.end()) {
        at[key_of(*tile)] = soil.size();
        soil.emplace_back(*tile, wet);
      } else if (!soil[it->second].second) {
        // Wetness can only be gained here: a dry row may turn wet, while a wet one is left alone
        // by the test above.
        soil[it->second].second = wet;
      }
    }
  } else if (map_id() == "greenhouse") {
    const Json& crops = json::get_obj(json::get_obj(farm, "greenhouse"), "crops");
    const MapData& map = map_data();
    for (int cell : map.tillable) {
      // Guards the division below. A cell is y * w + x, so with w = 12 cell 29 is tile (5, 2).
      if (map.w <= 0 || cell < 0) continue;
      const TilePos tile{cell % map.w, cell / map.w};
      if (!greenhouse_plantable(tile)) continue;
      const Json& crop = json::at(crops, printf_text("%d,%d", tile.x, tile.y));
      // In the greenhouse the crop's own "watered" flag decides, not Farming::soil_is_wet as on
      // the farm.
      soil.emplace_back(tile, json::get_bool(crop, "watered"));
    }
  }
  return soil;
}

void World::_draw_soil(Canvas& target, TilePos tile, bool watered) {
  const double ox = tile.x * 32.0;
  const double oy = tile.y * 32.0;
  auto rect = [&](double x, double y, double w, double h, const Color& c) { target.draw_rect({ox + x, oy + y, w, h}, c); };
  rect(2, 3, 28, 26, hex("#4b3022"));
  rect(3, 3, 26, 23, hex("#7f5938"));
  // Furrows: a 2-pixel line centred on its row with a 1-pixel highlight a pixel higher,
  // drawn as the rectangles those lines cover (much cheaper on the software renderer).
  for (double fy : {8.0, 15.0, 22.0}) {
    rect(6, fy - 1, 20, 2, hex("#533522"));
    rect(7, fy - 1.5, 17, 1, hex("#9a7048"));
  }
  rect(8, 12, 2, 2, hex("#68452c"));
  rect(21, 19, 2, 1, hex("#ad8052"));
  // Goes last, so the wash darkens the furrows and specks as well as the soil.
  if (watered) rect(3, 3, 26, 23, Color(0.08f, 0.12f, 0.13f, 0.42f));
}

// Draws soil on a grid shifted by half a tile. A drawn cell is centred on a tile corner and
// touches four tiles, so its art can round off the edge where tilled ground ends.
void World::_draw_tilled_overlay(Canvas& target, const std::vector<std::pair<TilePos, bool>>& soil) {
  if (soil.empty()) return;
  auto key_of = [](int x, int y) { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned>(y); };
  std::unordered_map<long long, bool> wet;
  wet.reserve(soil.size() * 2);
  for (const auto& [tile, w] : soil) wet.emplace(key_of(tile.x, tile.y), w);
  struct Cell {
    int x, y;
  };
  std::vector<Cell> cells;
  std::unordered_map<long long, bool> listed;
  for (const auto& [tile, w] : soil) {
    for (const Cell c : {Cell{tile.x, tile.y}, Cell{tile.x + 1, tile.y}, Cell{tile.x, tile.y + 1}, Cell{tile.x + 1, tile.y + 1}}) {
      // Neighbouring tiles share cells, so repeats are dropped: tiles (0,0) and (1,0) ask for
      // eight cells and leave six. Cells keep the order in which they were first met.
      if (listed.emplace(key_of(c.x, c.y), true).second) cells.push_back(c);
    }
  }
  const Rect2 view = visible_rect(target);
  std::unordered_map<long long, bool> painted;
  for (const Cell& c : cells) {
    const Rect2 r{c.x * 32.0 - 16, c.y * 32.0 - 16, 32, 32};
    if (!r.intersects(view)) continue;
    // The mask counts tilled tiles whether wet or dry, so the shape runs on unbroken between them.
    // Wetness only picks the picture for each quarter.
    int mask = 0;
    for (const auto& q : INTERIOR_WALL_CORNERS)
      if (wet.count(key_of(c.x + q.tile_dx, c.y + q.tile_dy))) mask |= q.bit;
    for (const auto& q : INTERIOR_WALL_CORNERS) {
      if (!(mask & q.bit)) continue;
      const int tx = c.x + q.tile_dx;
      const int ty = c.y + q.tile_dy;
      // The key is known to be present, since its bit was set by the count above, so operator[]
      // inserts nothing.
      const bool is_wet = wet[key_of(tx, ty)];
      TexturePtr art = _texture(ArtNames::tilled_art(is_wet, mask));
      if (art) {
        // Art may be drawn larger than 32 pixels. A 64-pixel picture gives scale 2, so the quarter
        // at place (1,0) is read from (32,0), 32 pixels square.
        const double scale = art->width() / 32.0;
        target.draw_texture(*art, {r.x + q.place_x * 16, r.y + q.place_y * 16, 16, 16},
                            {q.place_x * 16 * scale, q.place_y * 16 * scale, 16 * scale, 16 * scale});
      } else if (painted.emplace(key_of(tx, ty), true).second) {
        // The painted soil covers the whole tile, so once is enough.
        _draw_soil(target, {tx, ty}, is_wet);
      }
    }
  }
}

// ---- door mats, brackets, glints ----

void World::_draw_door_thresholds(Canvas& target) {
  const MapData& map = map_data();
  const Rect2 view = visible_rect(target);
  for (const MapWarp& warp : map.warps) {
    if (warp.presentation != "interior_door") continue;
    TilePos tile{warp.x, warp.y};
    bool vertical = false;
    // Moves the mat from a warp on the map's rim to the tile just inside: (5,0) gives (5,1). Top
    // and bottom are tested first, so a warp in a corner counts as one of those. A warp away from
    // the rim keeps its own tile.
    if (warp.y <= 0) {
      tile.y += 1;
    } else if (warp.y >= map.h - 1) {
      tile.y -= 1;
    } else if (warp.x <= 0) {
      tile.x += 1;
      vertical = true;
    } else if (warp.x >= map.w - 1) {
      tile.x -= 1;
      vertical = true;
    }
    const double ox = tile.x * 32.0;
    const double oy = tile.y * 32.0;
    // The box is the tile with four pixels to spare, enough for the mat's grown shade and the
    // glow.
    if (!Rect2(ox - 4, oy - 4, 40, 40).intersects(view)) continue;
    const Rect2 mat = vertical ? Rect2(ox + 19, oy + 4, 10, 24) : Rect2(ox + 4, oy + 19, 24, 10);
    target.draw_rect(mat.grown(2), Color(0.1f, 0.07f, 0.06f, 0.72f));
    target.draw_rect(mat, hex("#74472f"));
    target.draw_rect_outline(mat.grown(-2), hex("#b17945"), 1);
    target.draw_circle({ox + 16, oy + 16}, 12, Color(0.93f, 0.67f, 0.25f, 0.08f));
    target.draw_circle({ox + 16, oy + 16}, 2, Color(0.97f, 0.78f, 0.38f, 0.86f));
  }
}

void World::_draw_target_highlight(Canvas& target) {
  const TargetHighlight& h = target_highlight_state();
  if (!h.visible) return;
  const double ox = h.tile.x * 32.0;
  const double oy = h.tile.y * 32.0;
  const Color color = h.valid ? Color(0.91f, 0.41f, 0.22f, 0.94f) : Color(0.5f, 0.42f, 0.34f, 0.72f);
  // Each row is three points of one bracket. The first runs up from (1,9) to the corner (1,1) and
  // across to (9,1).
  const double corners[4][6] = {
      {1, 9, 1, 1, 9, 1}, {22, 1, 31, 1, 31, 9}, {1, 22, 1, 31, 9, 31}, {22, 31, 31, 31, 31, 22}};
  for (const auto& c : corners)
    target.draw_polyline({{ox + c[0], oy + c[1]}, {ox + c[2], oy + c[3]}, {ox + c[4], oy + c[5]}}, color, 2);
}

void World::_draw_water_glints(Canvas& target) {
  const MapData& map = map_data();
  int water = -1;
  // The index serves only as a quick way out for maps that have no water terrain.
  for (std::size_t i = 0; i < map.terrains.size(); ++i)
    if (map.terrains[i] == "water") water = static_cast<int>(i);
  if (water < 0) return;
  const Rect2 view = visible_rect(target);
  const int x0 = std::max(0, static_cast<int>(std::floor(view.x / 32)));
  const int y0 = std::max(0, static_cast<int>(std::floor(view.y / 32)));
  // The end is exclusive, hence the + 1: a view ending at pixel 100 gives 4, so tile 3 (pixels 96
  // to 127) is still visited.
  const int x1 = std::min(map.w, static_cast<int>(std::floor((view.x + view.w) / 32)) + 1);
  const int y1 = std::min(map.h, static_cast<int>(std::floor((view.y + view.h) / 32)) + 1);
  const Color cyan{0.56f, 0.85f, 0.87f, 1.0f};
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (map.terrain_at(x, y) != "water") continue;
      // A fixed number per tile that decides whether it glints, when and where. Widening before
      // the product avoids int overflow.
      const long long g = std::llabs((static_cast<long long>(x) * 374761393LL) ^ (static_cast<long long>(y) * 668265263LL));
      if (g % 20 != 0) continue;
      // The g term gives each glinting tile its own phase, up to about 12.9 radians, so they do
      // not flash together.
      const double pulse = std::sin(1.55 * _clock + static_cast<double>(g % 997) / 77.0);
      if (pulse < 0.45) continue;
      // Fades in from 0 at a pulse of 0.45 to full at 0.75; 0.6 gives one half.
      const double opacity = std::clamp((pulse - 0.45) / 0.3, 0.0, 1.0);
      // The offsets are at most 22, so the 3 x 2 mark stays inside its tile.
      target.draw_rect({x * 32.0 + 8 + static_cast<double>(g % 15), y * 32.0 + 8 + static_cast<double>((g / 17) % 15), 3, 2},
                       cyan.with_alpha(static_cast<float>(opacity)));
    }
  }
}

// ---- walk paths ----

std::vector<TilePos> World::walk_path(TilePos from, TilePos to, int limit) const {
  // Breadth-first search, so the path has the fewest steps there can be. The answer leaves out the
  // starting tile and ends with the goal.
  const MapData& map = map_data();
  const CollisionQuery solid(map, map_id(), record());
  if (solid.solid(from.x, from.y) || solid.solid(to.x, to.y)) return {};
  const int w = map.w;
  auto index = [w](TilePos t) { return t.y * w + t.x; };
  // END marks the start, where the walk back stops; UNSEEN marks tiles not reached. They must
  // differ, as both sit in pred beside real indices.
  constexpr int UNSEEN = -2;
  constexpr int END = -1;
  std::vector<int> pred(static_cast<std::size_t>(map.w) * static_cast<std::size_t>(map.h), UNSEEN);
  std::vector<TilePos> queue{from};
  pred[static_cast<std::size_t>(index(from))] = END;
  // When both tiles are the same the search is skipped and the answer is just that tile.
  bool found = from == to;
  std::size_t read = 0;
  static constexpr int STEPS[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  // The limit counts queued tiles, the start included, and is checked once per expanded tile, so a
  // step may overshoot it a little. At 1 or less, only from == to succeeds.
  while (read < queue.size() && !found && queue.size() < static_cast<std::size_t>(std::max(0, limit))) {
    const TilePos cur = queue[read++];
    for (const auto& s : STEPS) {
      const TilePos next{cur.x + s[0], cur.y + s[1]};
      // Must come before index(next), which checks no range itself: this search relies on solid()
      // to refuse tiles off the map.
      if (solid.solid(next.x, next.y)) continue;
      int& p = pred[static_cast<std::size_t>(index(next))];
      if (p != UNSEEN) continue;
      p = index(cur);
      if (next == to) {
        found = true;
        break;
      }
      queue.push_back(next);
    }
  }
  if (!found) return {};
  std::vector<TilePos> full;
  // Follows predecessors from the goal back to the start, which is why the list is reversed next.
  for (int i = index(to); i != END; i = pred[static_cast<std::size_t>(i)]) full.push_back({i % w, i / w});
  std::reverse(full.begin(), full.end());
  std::vector<TilePos> out;
  for (std::size_t i = 1; i + 1 < full.size(); ++i) {
    const int dx0 = full[i].x - full[i - 1].x, dy0 = full[i].y - full[i - 1].y;
    const int dx1 = full[i + 1].x - full[i].x, dy1 = full[i + 1].y - full[i].y;
    // Keeps a tile only where the direction changes. The path (1,1), (2,1), (3,1), (3,2) comes out
    // as (3,1), (3,2).
    if (dx0 != dx1 || dy0 != dy1) out.push_back(full[i]);
  }
  out.push_back(to);
  return out;
}

}  // namespace loamridge
