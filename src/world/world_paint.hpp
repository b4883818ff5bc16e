// The world's painted colours and looks: terrain fallbacks, cave and cliff ramps, interior
// styles and surrounds, and the mine's band washes. Pure tables and small lookups.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/geometry.hpp"

namespace loamridge {

// "#rrggbb" at compile time.
constexpr int hex_digit(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 0;
}
constexpr Color hex(std::string_view text) {
  if (text.size() < 7) return Color::black();
  auto byte = [&](int i) { return hex_digit(text[i]) * 16 + hex_digit(text[i + 1]); };
  return Color::from_rgba8(byte(1), byte(3), byte(5));
}

inline constexpr int GRAIN = 2;
inline constexpr std::uint32_t VARIANT_SALT = 977;

struct TerrainColor {
  std::string_view terrain;
  std::string_view color;
};
inline constexpr std::array<TerrainColor, 6> TERRAIN_COLORS = {{
    {"grass", "#4f7746"},
    {"dirt", "#9a7247"},
    {"water", "#3f92ae"},
    {"stone", "#7d6a52"},
    {"wood", "#9a7247"},
    {"wall", "#5c554a"},
}};
// The fallback colour of a terrain; null for a word that is no terrain.
const Color* terrain_color(std::string_view terrain);

struct CavePalette {
  std::array<Color, 5> cobble;  // dark to light
  Color body;
  Color ink;
};
// The default cave palette, and a band's ("copper", "iron", "gold", "deep"); null for another band.
const CavePalette& default_cave_palette();
const CavePalette* cave_band_palette(std::string_view band);
// The cliffs' ramp, dark to light, and their dark.
const std::array<Color, 5>& cliff_ramp();
const Color& ink_color();

// The wash laid over mine bed art.
Color mine_floor_lift(std::string_view band);
inline constexpr Color MINE_LEDGE_MODULATE{0.68f, 0.68f, 0.7f, 1.0f};
// "tile.minewall.%s.%d.png" with the band and a hashed variant of the cell.
std::string mine_ledge_asset_name(std::string_view band, int x, int y);

struct InteriorStyle {
  std::string_view map;
  std::string_view tint;
  double opacity;
};
inline constexpr std::array<InteriorStyle, 13> INTERIOR_STYLES = {{
    {"store", "#c8963c", 0.055},
    {"smithy", "#5f6d7a", 0.075},
    {"carpenter", "#d8c9a0", 0.05},
    {"farmhouse", "#8a5a3a", 0.07},
    {"house1", "#5f7a4a", 0.06},
    {"house2", "#c99a55", 0.05},
    {"house3", "#7d8a5f", 0.065},
    {"anvil_home", "#6a7078", 0.075},
    {"nana_home", "#b07a80", 0.06},
    {"salty_home", "#5f8a85", 0.07},
    {"coop", "#c9a94f", 0.055},
    {"greenhouse", "#5f8d71", 0.05},
    {"shelter", "#9a8068", 0.035},
}};
const InteriorStyle* interior_style_of(std::string_view map_id);

// One quadrant of a dual-grid cell: its bit, the tile it shows relative to the cell, its
// place in the cell and the quarter of the wall art it shows (both in halves).
struct InteriorWallCorner {
  int bit;
  int tile_dx, tile_dy;
  int place_x, place_y;
  int art_x, art_y;
};
inline constexpr std::array<InteriorWallCorner, 4> INTERIOR_WALL_CORNERS = {{
    {1, -1, -1, 0, 0, 1, 1},
    {2, 0, -1, 1, 0, 0, 1},
    {4, -1, 0, 0, 1, 1, 0},
    {8, 0, 0, 1, 1, 0, 0},
}};

struct InteriorWallPaint {
  int mask = 0;            // quadrants whose tile is an authored wall
  int partition_mask = 0;  // of those, the partitions
  std::string kind;        // "architecture" or "vignette"
  Color partition;
  Color partition_trim;
  bool partition_art = false;  // partitions are drawn without art
  std::string art;  // the wall art
  Color fallback;
  Color tint;
  double tint_opacity = 0.0;
  Color base;
};

struct InteriorSurroundPalette {
  Color identity;
  Color outer;
  Color far;
  Color mid;
  Color near;
};
InteriorSurroundPalette interior_surround_palette(std::string_view map_id);

// Greenhouse soil.
inline constexpr std::array<std::string_view, 5> SOIL_DRY = {"#331a17", "#45271d", "#573c27", "#6a5534", "#7d7045"};
inline constexpr std::array<std::string_view, 2> MOSS = {"#2c6435", "#3b8a3a"};
inline constexpr std::array<std::string_view, 2> SPROUT = {"#608248", "#83985f"};


}  // namespace loamridge
