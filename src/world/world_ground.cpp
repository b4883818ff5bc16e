// The ground cell painter and the painters it calls: caves, cliffs, interior walls and the
// greenhouse soil. Every random choice is a pure function of the cell, so the cache and
// direct painting agree.
#include <algorithm>
#include <cmath>

#include "world/art_names.hpp"
#include "world/world.hpp"

namespace loamridge {

namespace {

// Ground cells lie half a tile up and left of the tiles: cell (3,2) covers x 80 to 112 and y 48 to
// 80, so its centre is a tile corner.
Rect2 cell_rect(int x, int y) { return {x * 32.0 - 16, y * 32.0 - 16, 32, 32}; }

// Zero is the one state the xorshift generator cannot leave, so it is replaced by 1.
std::uint32_t seed_of(std::uint32_t h) { return h == 0 ? 1u : h; }

// A whole number from lo to hi, both included, from one draw.
int pick(std::uint32_t& state, int lo, int hi) {
  // With lo 3, hi 5 and a draw of 0.9, 0.9 * 3 is cut to 2 and gives 5. Even when lo equals hi a
  // draw is spent, so the later draws do not depend on the range.
  return lo + std::min(hi - lo, static_cast<int>(World::_xs_rnd(state) * (hi - lo + 1)));
}

// One grain-aligned mark inside the rectangle, kept a grain from its edges.
Rect2 grain_mark(std::uint32_t& state, const Rect2& r, int wg, int hg) {
  const int cols = std::max(1, static_cast<int>(r.w) / GRAIN);
  const int rows = std::max(1, static_cast<int>(r.h) / GRAIN);
  // Two draws, column then row. With 16 columns and a 3-wide mark, gx runs from 1 to 12, so the
  // mark ends by column 14 and column 15 stays free. The inner max keeps the range valid in small
  // rectangles.
  const int gx = pick(state, 1, std::max(1, cols - 1 - wg));
  const int gy = pick(state, 1, std::max(1, rows - 1 - hg));
  return {r.x + gx * GRAIN, r.y + gy * GRAIN, static_cast<double>(wg * GRAIN), static_cast<double>(hg * GRAIN)};
}

// "grass_stone" gives "stone" and "dirt" stays as it is; used to find a colour when a set has no
// art.
std::string_view last_word(std::string_view set) {
  const auto u = set.rfind('_');
  return u == std::string_view::npos ? set : set.substr(u + 1);
}

// Without a record this gives a null value, so callers need just one is_object() test.
const Json& run_mine(const Json* record) {
  if (!record) return json::null_value();
  return json::at(json::at(*record, "run"), "mine");
}

// A band that is missing or not a string counts as "copper".
std::string mine_band(const Json* record) {
  const Json& mine = run_mine(record);
  const Json& band = json::at(mine, "band");
  return band.is_string() ? band.get<std::string>() : std::string("copper");
}

}  // namespace

// Multiplies modulo 2^32. Both factors are unsigned, so a negative cell coordinate wraps in a
// defined way: -1 times 5 gives 4294967291.
std::uint32_t World::_imul32(std::int64_t a, std::uint32_t b) {
  return static_cast<std::uint32_t>(static_cast<std::uint32_t>(a) * b);
}

// Weighs and joins the three inputs, then mixes high bits into low ones so that a small modulo of
// the result is usable. The salt lets one cell make several unrelated choices. Input (0, 0, 0)
// gives 0, one reason painters pass the result through seed_of.
std::uint32_t World::_hash_m32(std::int64_t x, std::int64_t y, std::int64_t salt) {
  std::uint32_t h = _imul32(x, 374761393u) ^ _imul32(y, 668265263u) ^ _imul32(salt, 69069u);
  h = _imul32(h ^ (h >> 16), 2246822507u);
  h = _imul32(h ^ (h >> 13), 3266489909u);
  return h ^ (h >> 16);
}

// Advances the caller's state and returns a number below 1, since s is at most 2^32 - 1. A cell's
// draws form one sequence, so adding, dropping or reordering a draw changes everything painted
// after it in that cell.
double World::_xs_rnd(std::uint32_t& state) {
  std::uint32_t s = state == 0 ? 1u : state;  // a zero state would stay zero
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  state = s;
  return s / 4294967296.0;
}

int World::_variant_index(std::string_view set, int x, int y) {
  // One grass cell in six takes variant 2; the rest split between 0 and 1 by a second hash with
  // another salt, which keeps the two choices apart.
  if (set == "grass") return _hash_m32(x, y, VARIANT_SALT) % 6u == 0 ? 2 : static_cast<int>(_hash_m32(x, y, VARIANT_SALT + 14) % 2u);
  if (set == "water") return static_cast<int>(_hash_m32(x, y, VARIANT_SALT) % 3u);
  if (set == "dirt") return static_cast<int>(_hash_m32(x, y, VARIANT_SALT) % 2u);
  return 0;
}

// True for paving well inside a paved area of town or plaza. The listed columns and rows are left
// out, and the whole 3 x 3 block around the cell must be stone or its grass edge.
bool World::_paving_is_court(int x, int y) const {
  const std::string& id = map_id();
  if (id == "town") {
    if (x == 22 || x == 23 || y == 26 || y == 27) return false;
  } else if (id == "plaza") {
    if (x == 14 || y == 14) return false;
  } else {
    return false;
  }
  const MapData& map = map_data();
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int cx = x + dx;
      const int cy = y + dy;
      // A neighbour off the grid counts as unpaved, so cells on the rim are never court.
      if (cx < 0 || cy < 0 || cx >= map.tw || cy >= map.th) return false;
      const std::size_t i = static_cast<std::size_t>(cy) * static_cast<std::size_t>(map.tw) + static_cast<std::size_t>(cx);
      if (i >= map.cells.size()) return false;
      const std::string& set = map.cells[i].set;
      if (set != "stone" && set != "grass_stone") return false;
    }
  }
  return true;
}

// Draws the texture shifted and wrapped, with a different shift from cell to cell so the repeat
// does not show. The wrap cuts the cell into up to four pieces.
void World::_draw_phased_tile(Canvas& target, const Texture& texture, const Rect2& rect, int x, int y,
                              const Color& modulate) {
  if (texture.width() <= 0 || texture.height() <= 0) return;
  const int size = static_cast<int>(rect.w);
  if (size <= 0) return;
  const double scale = texture.height() / 32.0;
  // _phase_hash moves the whole pattern, while the 13 and 11 pixel steps below move it from one
  // cell to the next.
  const int px = static_cast<int>(_hash_m32(_phase_hash, 1, 53) % 32u);
  const int py = static_cast<int>(_hash_m32(_phase_hash, 2, 59) % 32u);
  // The remainder keeps the sign of v in C++, so size is added to bring negative cells into range:
  // -1 becomes 31 for a size of 32.
  auto wrap = [size](long long v) { return static_cast<int>(((v % size) + size) % size); };
  const int ox = wrap(13LL * x + px);
  const int oy = wrap(11LL * y + py);
  // For size 32 and ox 13, source columns 13 to 31 go to the left of the cell and columns 0 to 12
  // follow at 19. With ox 0 the second piece has no width and is skipped below.
  const int xs[2][3] = {{ox, size - ox, 0}, {0, ox, size - ox}};  // source x, width, dest x
  const int ys[2][3] = {{oy, size - oy, 0}, {0, oy, size - oy}};
  for (const auto& row : ys) {
    if (row[1] <= 0) continue;
    for (const auto& col : xs) {
      if (col[1] <= 0) continue;
      target.draw_texture(texture, {rect.x + col[2], rect.y + row[2], static_cast<double>(col[1]), static_cast<double>(row[1])},
                          {col[0] * scale, row[0] * scale, col[1] * scale, row[1] * scale}, modulate);
    }
  }
}

// Paints one cell by the first rule that fits, from the special painters down to plain art and
// then a flat colour. The order counts: "wall" means rock in a cave, a cliff outdoors and
// architecture in a room.
void World::_draw_ground_cell(Canvas& target, int x, int y, const MapTileCell& cell) {
  ++_cell_paints;
  const MapData& map = map_data();
  const std::string& set = cell.set;
  int idx = cell.idx;
  // Index 0 leaves the choice to the hash; any other index is used as given. For sets without
  // variants it stays 0.
  if (idx == 0) idx = _variant_index(set, x, y);
  const Rect2 r = cell_rect(x, y);
  const bool cave = map_is_cave();
  const bool outdoor = map_is_outdoor();

  if (cave) {
    if (set == "stone") return _draw_cave_floor(target, r, x, y);
    if (set == "stone_wall") {
      // The floor goes first because the corners fill only the quarters named in the mask and
      // leave the rest showing.
      _draw_cave_floor(target, r, x, y);
      return _draw_wall_corners(target, r, x, y, idx & 15, false);
    }
    if (set == "wall") return _draw_wall_body(target, r, x, y, false);
  }
  if (outdoor && set == "wall") return _draw_wall_body(target, r, x, y, true);
  const bool wall_edge = map.edge == "wall";
  if (set == "wall" && wall_edge) {
    const InteriorWallPaint paint = interior_wall_cell_paint(x, y);
    // The base shows through in the quarters that hold no wall.
    target.draw_rect(r, paint.base);
    return _draw_interior_wall_architecture(target, r, paint);
  }
  if (map_id() == "greenhouse" && set == "dirt") return _draw_greenhouse_soil(target, r, x, y);
  const InteriorStyle* style = interior_style();
  if (set == "wood" && !outdoor) {
    // Without the plank picture the cell falls through to the ordinary tile art further down.
    if (TexturePtr planks = _texture(std::string(ArtNames::FLOOR_WOOD_ART))) {
      _draw_phased_tile(target, *planks, r, x, y);
      if (style) target.draw_rect(r, hex(style->tint).with_alpha(static_cast<float>(style->opacity)));
      return;
    }
  }
  if (set.starts_with("grass_")) {
    // Uses the plain grass variant for the same cell, so the ground under a transition matches
    // what an unindexed grass cell would show there. There is no return: the transition itself is
    // drawn over it below.
    const int v = _variant_index("grass", x, y);
    if (TexturePtr grass = _texture(ArtNames::grass_base_art(v))) {
      target.draw_texture(*grass, r);
    } else {
      target.draw_rect(r, *terrain_color("grass"));
    }
  }
  if ((map_id() == "town" || map_id() == "plaza") && set == "stone" && _paving_is_court(x, y)) {
    if (TexturePtr paving = _texture(ArtNames::plaza_paving_art(static_cast<int>(_hash_m32(x, y, 67) % 2u)))) {
      target.draw_texture(*paving, r);
      return;
    }
  }
  if (TexturePtr art = _texture(ArtNames::tile_art(set, idx))) {
    target.draw_texture(*art, r);
    if (set == "wood_wall") {
      if (wall_edge) _draw_interior_wall_architecture(target, r, interior_wall_cell_paint(x, y));
      if (style) {
        const Color trim = hex(style->tint).with_alpha(0.4f);
        // A trim line where wall sits above open floor, one per half of the cell. Index 3 draws
        // both, while index 7 has wall at lower left and draws the right one alone.
        if ((idx & 1) && !(idx & 4)) target.draw_rect({r.x, r.y + 16, 16, 2}, trim);
        if ((idx & 2) && !(idx & 8)) target.draw_rect({r.x + 16, r.y + 16, 16, 2}, trim);
      }
    } else if (set == "stone") {
      // A third of the stone cells stay as they are; the others are darkened by 2.2 or 4.4
      // percent, which breaks up a flat surface.
      const std::uint32_t v = _hash_m32(x, y, 431) % 3u;
      if (v > 0) target.draw_rect(r, Color(0, 0, 0, static_cast<float>(0.022 * v)));
    }
    return;
  }
  const Color* color = terrain_color(last_word(set));
  target.draw_rect(r, color ? *color : *terrain_color("grass"));
}

// ---- caves ----

CavePalette World::_cave_palette() const {
  // The map named "mine" keeps the default palette. Other caves take the colours of the run's
  // band, if that band has a palette.
  if (map_is_cave() && map_id() != "mine") {
    const Json& mine = run_mine(record());
    if (mine.is_object()) {
      if (const CavePalette* band = cave_band_palette(json::get_str(mine, "band"))) return *band;
    }
  }
  return default_cave_palette();
}

void World::_draw_cave_floor(Canvas& target, const Rect2& rect, int x, int y) {
  const Json& mine = run_mine(record());
  if (mine.is_object()) {
    const std::string band = mine_band(record());
    const std::string name = ArtNames::minebed_art(band, static_cast<int>(_hash_m32(x, y, 109) % 3u));
    // During a run the bed picture replaces the hand-painted floor; if it is missing, the painting
    // below takes over.
    if (TexturePtr bed = _texture(name)) {
      _draw_phased_tile(target, *bed, rect, x, y);
      target.draw_rect(rect, mine_floor_lift(band));
      return;
    }
  }
  const CavePalette pal = _cave_palette();
  // All the painting below draws from this one state, so the order of the steps is part of the
  // look.
  std::uint32_t s = seed_of(_hash_m32(x, y, 61));
  target.draw_rect(rect, pal.cobble[1]);
  auto cluster = [&] {
    const Color tone = _xs_rnd(s) < 0.72 ? pal.cobble[2] : pal.cobble[0];
    const int wg = pick(s, 3, 5);
    // Asks for one column and one row less than the blob covers. The grain that grain_mark leaves
    // free at the edges takes up the difference, so the blob stays in the cell.
    const Rect2 top = grain_mark(s, rect, wg - 1, 1);
    // A stepped blob: a shorter row over a longer one.
    target.draw_rect({top.x + GRAIN, top.y, top.w, GRAIN}, tone);
    target.draw_rect({top.x, top.y + GRAIN, top.w + GRAIN, GRAIN}, tone);
    if (_xs_rnd(s) < 0.55) target.draw_rect({top.x + GRAIN, top.y, GRAIN, GRAIN}, pal.cobble[3]);
  };
  cluster();
  if (_xs_rnd(s) < 0.38) cluster();
  const double crack = _xs_rnd(s);
  // One draw settles both questions: below 0.28 the crack is horizontal, from there to 0.5
  // vertical, and above that there is none.
  if (crack < 0.5) {
    const bool horizontal = crack < 0.28;
    const int cells = static_cast<int>(rect.w) / GRAIN;
    const int len = std::max(1, static_cast<int>(std::round(cells * (0.4 + 0.5 * _xs_rnd(s)))));
    // The number of starting places that keep the crack off both edges. In a cell 16 grains wide,
    // a length of 10 leaves 5 starts, and the last one ends at grain 14.
    const int room = std::max(1, cells - 2 - len + 1);
    const int along = 1 + std::min(room - 1, static_cast<int>(_xs_rnd(s) * room));
    const int across = pick(s, 1, cells - 2);
    const int l = std::min(len, cells - 2);
    if (horizontal) {
      target.draw_rect({rect.x + along * GRAIN, rect.y + across * GRAIN, static_cast<double>(l * GRAIN), GRAIN}, pal.cobble[0]);
    } else {
      target.draw_rect({rect.x + across * GRAIN, rect.y + along * GRAIN, GRAIN, static_cast<double>(l * GRAIN)}, pal.cobble[0]);
    }
  }
  for (int i = 0, n = pick(s, 2, 4); i < n; ++i) target.draw_rect(grain_mark(s, rect, 1, 1), pal.cobble[3]);
  for (int i = 0, n = pick(s, 2, 4); i < n; ++i) target.draw_rect(grain_mark(s, rect, 1, 1), pal.ink);
  // Half the cells get a pebble two grains square: a light and a middle grain above, with ink
  // beneath as its shadow.
  if (_xs_rnd(s) < 0.5) {
    const Rect2 p = grain_mark(s, rect, 2, 2);
    target.draw_rect({p.x, p.y + GRAIN, 2 * GRAIN, GRAIN}, pal.ink);
    target.draw_rect({p.x, p.y, GRAIN, GRAIN}, pal.cobble[4]);
    target.draw_rect({p.x + GRAIN, p.y, GRAIN, GRAIN}, pal.cobble[2]);
  }
}

// Fills any rectangle with rock, a whole cell or a 16-pixel quarter from _draw_wall_corners, so
// marks are placed by the rectangle's size. The cliff form uses its own colours and stops after
// the specks.
void World::_draw_wall_body(Canvas& target, const Rect2& rect, int seed_x, int seed_y, bool cliff) {
  const CavePalette pal = cliff ? default_cave_palette() : _cave_palette();
  const std::array<Color, 5>& ramp = cliff ? cliff_ramp() : pal.cobble;
  const Color dark = cliff ? ink_color() : pal.ink;
  std::uint32_t s = seed_of(_hash_m32(seed_x, seed_y, 81));
  target.draw_rect(rect, cliff ? ramp[1] : pal.body);
  for (int i = 0, n = pick(s, 3, 5); i < n; ++i) target.draw_rect(grain_mark(s, rect, pick(s, 1, 2), 1), dark);
  if (cliff) {
    for (int i = 0, n = pick(s, 2, 3); i < n; ++i) target.draw_rect(grain_mark(s, rect, 1, 1), ramp[2]);
    return;
  }
  for (int i = 0, n = pick(s, 3, 5); i < n; ++i) {
    const int wg = pick(s, 2, 3);
    const int hg = pick(s, 1, 2);
    // Reserves one row more than the stone's height, which leaves room for the dark line under it.
    const Rect2 b = grain_mark(s, rect, wg, hg + 1);
    target.draw_rect({b.x, b.y, b.w, hg * static_cast<double>(GRAIN)}, ramp[1]);
    target.draw_rect({b.x, b.y, b.w, 1}, ramp[2]);
    target.draw_rect({b.x, b.y + hg * GRAIN, b.w, 1}, dark);
  }
}

// Paints the quarters named in the mask, then shades the borders between wall and floor. The bits
// are 1 upper left, 2 upper right, 4 lower left and 8 lower right.
void World::_draw_wall_corners(Canvas& target, const Rect2& rect, int x, int y, int mask, bool cliff) {
  if (mask == 0) return;
  const Json& mine = run_mine(record());
  if (is_mine_floor(map_id()) && mine.is_object()) {
    if (TexturePtr ledge = _texture(mine_ledge_asset_name(mine_band(record()), x, y))) {
      const double scale = ledge->width() / 32.0;
      for (const auto& q : INTERIOR_WALL_CORNERS) {
        if (!(mask & q.bit)) continue;
        target.draw_texture(*ledge, {rect.x + q.place_x * 16, rect.y + q.place_y * 16, 16, 16},
                            {q.place_x * 16 * scale, q.place_y * 16 * scale, 16 * scale, 16 * scale}, MINE_LEDGE_MODULATE);
      }
      // The ledge picture stands for the whole wall, so the edge shading below is skipped.
      return;
    }
  }
  for (const auto& q : INTERIOR_WALL_CORNERS) {
    if (!(mask & q.bit)) continue;
    // Multiplying by 3 keeps seeds apart. With x + place_x, the right quarter of one cell and the
    // left quarter of the next would get the same number and the same marks.
    _draw_wall_body(target, {rect.x + q.place_x * 16, rect.y + q.place_y * 16, 16, 16}, 3 * x + q.place_x,
                    3 * y + q.place_y, cliff);
  }
  const CavePalette pal = cliff ? default_cave_palette() : _cave_palette();
  const std::array<Color, 5>& ramp = cliff ? cliff_ramp() : pal.cobble;
  const Color dark = cliff ? ink_color() : pal.ink;
  const double mid_y = rect.y + 16;
  const double mid_x = rect.x + 16;
  const int columns[2][2] = {{1, 4}, {2, 8}};
  for (int c = 0; c < 2; ++c) {
    const bool upper = mask & columns[c][0];
    const bool lower = mask & columns[c][1];
    // Wall on both sides or on neither makes no edge.
    if (upper == lower) continue;
    const double x0 = rect.x + c * 16;
    // Wall above floor casts a shadow in two fading steps below the middle line. Wall below floor
    // shows a lit rim there instead, brighter over its first 10 pixels.
    if (upper) {
      target.draw_rect({x0, mid_y, 16, 2}, dark.with_alpha(0.5f));
      target.draw_rect({x0, mid_y + 2, 16, 2}, dark.with_alpha(0.28f));
    } else {
      target.draw_rect({x0, mid_y, 16, 2}, ramp[3]);
      target.draw_rect({x0, mid_y, 10, 2}, ramp[4]);
    }
  }
  const int rows[2][2] = {{1, 2}, {4, 8}};
  for (int r = 0; r < 2; ++r) {
    const bool left = mask & rows[r][0];
    const bool right = mask & rows[r][1];
    if (left == right) continue;
    const double y0 = rect.y + r * 16;
    // The same for side edges: wall on the left shades the floor to its right, and wall on the
    // right gets a lit edge. Mask 1 alone therefore has a shadow under it and one beside it.
    if (left) {
      target.draw_rect({mid_x, y0, 2, 16}, dark.with_alpha(0.35f));
    } else {
      target.draw_rect({mid_x - 2, y0, 2, 16}, ramp[3]);
    }
  }
}

// ---- interiors ----

InteriorWallPaint World::interior_wall_cell_paint(int x, int y) const {
  const MapData& map = map_data();
  // Walls on the outermost ring do not count as authored. The range test comes first, so
  // terrain_at is not asked about tiles off the map.
  auto authored = [&](int tx, int ty) {
    return tx >= 1 && ty >= 1 && tx <= map.w - 2 && ty <= map.h - 2 && map.terrain_at(tx, ty) == "wall";
  };
  const bool greenhouse = map_id() == "greenhouse";
  const InteriorStyle* style = interior_style();
  InteriorWallPaint p;
  for (const auto& q : INTERIOR_WALL_CORNERS) {
    const int tx = x + q.tile_dx;
    const int ty = y + q.tile_dy;
    if (!authored(tx, ty)) continue;
    p.mask |= q.bit;
    // A wall tile with no authored wall to its left or right is a partition, such as x = 5 between
    // floor at 4 and 6.
    if (!authored(tx - 1, ty) && !authored(tx + 1, ty)) p.partition_mask |= q.bit;
  }
  p.kind = p.mask != 0 ? "architecture" : "vignette";
  p.art = std::string(ArtNames::INTERIOR_WALL_ART);
  p.partition = greenhouse ? hex("#31543e") : hex("#6f4e35");
  p.partition_trim = greenhouse ? hex("#20372c") : hex("#3f2b25");
  p.fallback = *terrain_color("wall");
  p.tint = style ? hex(style->tint) : Color::transparent();
  // Zero opacity is how the painter learns that no tint is wanted.
  p.tint_opacity = style ? style->opacity : 0.0;
  p.base = greenhouse ? hex("#18231d") : hex("#211b1d");
  return p;
}

void World::_draw_interior_wall_architecture(Canvas& target, const Rect2& rect, const InteriorWallPaint& paint) {
  TexturePtr art;
  // Remembers that the lookup was made even if it found nothing, so a missing picture is asked for
  // once per cell, and not at all when the cell holds only partitions.
  bool art_looked = false;
  for (const auto& q : INTERIOR_WALL_CORNERS) {
    if (!(paint.mask & q.bit)) continue;
    const Rect2 quad{rect.x + q.place_x * 16, rect.y + q.place_y * 16, 16, 16};
    target.draw_rect(quad, paint.fallback);
    if (paint.partition_mask & q.bit) {
      target.draw_rect(quad, paint.partition);
      target.draw_rect({q.art_x == 0 ? quad.x : quad.x + 14, quad.y, 2, 16}, paint.partition_trim);
      target.draw_rect({quad.x, q.art_y == 0 ? quad.y : quad.y + 14, 16, 2}, paint.partition_trim);
    } else {
      if (!art_looked) {
        art = _texture(paint.art);
        art_looked = true;
      }
      if (art) target.draw_texture(*art, quad, {q.art_x * 16.0, q.art_y * 16.0, 16, 16});
    }
    // Comes after both branches, so partitions and wall art take the same tint.
    if (paint.tint_opacity > 0) target.draw_rect(quad, paint.tint.with_alpha(static_cast<float>(paint.tint_opacity)));
  }
}

void World::_draw_interior_surround(Canvas& target, const Rect2& apron, double w, double h) {
  const InteriorSurroundPalette pal = interior_surround_palette(map_id());
  const Rect2 view = visible_rect(target);
  auto fill = [&](const Rect2& r, const Color& c) {
    if (r.intersects(view)) target.draw_rect(r, c);
  };
  fill(apron, pal.outer);
  // Three nested rectangles, each covering the middle of the one before, so the colour steps from
  // far to near towards the room. Here the margin is 560 pixels at the sides and 300 above and
  // below.
  fill({-560, -300, w + 1120, h + 600}, pal.far);
  fill({-320, -184, w + 640, h + 368}, pal.mid);
  fill({-104, -72, w + 208, h + 144}, pal.near);
  if (TexturePtr art = _texture(std::string(ArtNames::INTERIOR_WALL_ART))) {
    const double tw = art->width();
    const double th = art->height();
    const Color wash{1.0f, 0.92f, 0.86f, 0.075f};
    // Limits the tiling to what is in view. Counting from the apron's corner and not the view's
    // keeps the pattern still while the camera moves: 100 pixels in with a 32-pixel picture starts
    // at column 3.
    const int ix0 = std::max(0, static_cast<int>(std::floor((view.x - apron.x) / tw)));
    const int iy0 = std::max(0, static_cast<int>(std::floor((view.y - apron.y) / th)));
    const int ix1 = std::min(static_cast<int>(std::ceil(apron.w / tw)), static_cast<int>(std::floor((view.x + view.w - apron.x) / tw)) + 1);
    const int iy1 = std::min(static_cast<int>(std::ceil(apron.h / th)), static_cast<int>(std::floor((view.y + view.h - apron.y) / th)) + 1);
    for (int iy = iy0; iy < iy1; ++iy) {
      for (int ix = ix0; ix < ix1; ++ix) {
        const double x = apron.x + ix * tw;
        const double y = apron.y + iy * th;
        // The last column and row are cut at the apron's edge. The source is cut by the same
        // amount, so the picture is cropped and not squeezed.
        const double cw = std::min(tw, apron.x + apron.w - x);
        const double ch = std::min(th, apron.y + apron.h - y);
        target.draw_texture(*art, {x, y, cw, ch}, {0, 0, cw, ch}, wash);
      }
    }
  }
  const Color band{0.055f, 0.035f, 0.045f, 0.24f};
  // The bands are translucent and come last, so they darken both the fills and the wall pattern.
  fill({apron.x, apron.y, apron.w, 176}, band);
  fill({apron.x, h + 176, apron.w, 184}, band);
  fill({apron.x, -184, 256, h + 368}, band);
  fill({w + 256, -184, 264, h + 368}, band);
}

void World::_draw_greenhouse_soil(Canvas& target, const Rect2& rect, int x, int y) {
  std::uint32_t s = seed_of(_hash_m32(x, y, 91));
  target.draw_rect(rect, hex(SOIL_DRY[2]));
  for (int i = 0, n = pick(s, 3, 5); i < n; ++i) {
    const int len = pick(s, 1, 2);
    const Color tone = _xs_rnd(s) < 0.5 ? hex(SOIL_DRY[1]) : hex(SOIL_DRY[3]);
    target.draw_rect(grain_mark(s, rect, len, 1), tone);
  }
  if (_xs_rnd(s) < 0.35) {
    const int cols = static_cast<int>(rect.w) / GRAIN;
    const int rows = static_cast<int>(rect.h) / GRAIN;
    // The patch centre stays between 15 and 85 percent of the cell: with 16 columns, from 2 to 14.
    const int gx = static_cast<int>(std::round(cols * (0.15 + 0.7 * _xs_rnd(s))));
    const int gy = static_cast<int>(std::round(rows * (0.15 + 0.7 * _xs_rnd(s))));
    int mx = gx;
    int my = gy;
    for (int i = 0, n = pick(s, 3, 5); i < n; ++i) {
      // The first mark sits on the centre; the others stray at most one grain and are clamped to
      // the cell.
      if (i > 0) {
        mx = std::clamp(gx + pick(s, -1, 1), 0, cols - 1);
        my = std::clamp(gy + pick(s, -1, 1), 0, rows - 1);
      }
      const Color tone = _xs_rnd(s) < 0.5 ? hex(MOSS[0]) : hex(MOSS[1]);
      target.draw_rect({rect.x + mx * GRAIN, rect.y + my * GRAIN, GRAIN, GRAIN}, tone);
    }
    // Half of the mossy cells grow a sprout, two grains stacked above the centre: with gy 5 they
    // fill rows 4 and 3.
    if (_xs_rnd(s) < 0.5) {
      const int sy = std::max(1, gy);
      target.draw_rect({rect.x + gx * GRAIN, rect.y + sy * GRAIN - GRAIN, GRAIN, GRAIN}, hex(SPROUT[0]));
      target.draw_rect({rect.x + gx * GRAIN, rect.y + sy * GRAIN - 2 * GRAIN, GRAIN, GRAIN}, hex(SPROUT[1]));
    }
  }
}

}  // namespace loamridge
