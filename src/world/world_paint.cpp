/*
 * Holds the colour tables and answers lookups by terrain, cave band or interior map name. Colours
 * are parsed from text at compile time, apart from the interior tints, which are parsed on each
 * request. Lookups that return a pointer give an entry of a static table, so callers never free
 * it, and null means the name is not listed. The mine washes and interior surrounds fall back to a
 * default instead.
 */
#include "world/world_paint.hpp"

#include "world/art_names.hpp"
#include "world/world.hpp"

namespace loamridge {

namespace {

struct BandPalette {
  std::string_view band;
  CavePalette palette;
};

constexpr CavePalette DEFAULT_CAVE{
    {hex("#3d3a34"), hex("#575049"), hex("#78716a"), hex("#968d84"), hex("#b2aaa0")}, hex("#2e2a25"), hex("#2c2320")};

constexpr std::array<BandPalette, 4> CAVE_BAND_PALETTES = {{
    {"copper",
     {{hex("#433832"), hex("#5d4f46"), hex("#836f63"), hex("#9f8b7f"), hex("#b7a8a0")}, hex("#2f2a26"), hex("#272422")}},
    {"iron",
     {{hex("#353b43"), hex("#4a525d"), hex("#687382"), hex("#858f9d"), hex("#a4acb6")}, hex("#282b2f"), hex("#232527")}},
    {"gold",
     {{hex("#3f3a2f"), hex("#575142"), hex("#7b725d"), hex("#988e76"), hex("#b2ab99")}, hex("#2d2a24"), hex("#262521")}},
    {"deep",
     {{hex("#3f3545"), hex("#584a60"), hex("#7c6887"), hex("#9684a0"), hex("#afa1b7")}, hex("#2e2831"), hex("#262328")}},
}};

constexpr std::array<Color, 5> CLIFF_RAMP = {hex("#4a3a2b"), hex("#6a533b"), hex("#8a6f4f"), hex("#a88b66"),
                                             hex("#c6ac84")};
constexpr Color INK = hex("#2c2320");

// Runs parallel to TERRAIN_COLORS: terrain_color finds the name there and takes the colour at the
// same index here. Adding or moving a row means changing both tables.
constexpr std::array<Color, 6> TERRAIN_COLOR_VALUES = {hex("#4f7746"), hex("#9a7247"), hex("#3f92ae"),
                                                       hex("#7d6a52"), hex("#9a7247"), hex("#5c554a")};

// Blends each channel in a straight line: from 0.2 towards 0.6 with t at 0.10 gives 0.24. Alpha is
// set to 1 whatever the inputs hold.
Color mix_toward(const Color& from, const Color& to, double t) {
  return {static_cast<float>(from.r + (to.r - from.r) * t), static_cast<float>(from.g + (to.g - from.g) * t),
          static_cast<float>(from.b + (to.b - from.b) * t), 1.0f};
}

}  // namespace

const Color* terrain_color(std::string_view terrain) {
  for (std::size_t i = 0; i < TERRAIN_COLORS.size(); ++i)
    if (TERRAIN_COLORS[i].terrain == terrain) return &TERRAIN_COLOR_VALUES[i];
  return nullptr;
}

const CavePalette& default_cave_palette() { return DEFAULT_CAVE; }

const CavePalette* cave_band_palette(std::string_view band) {
  for (const auto& row : CAVE_BAND_PALETTES)
    if (row.band == band) return &row.palette;
  return nullptr;
}

const std::array<Color, 5>& cliff_ramp() { return CLIFF_RAMP; }
const Color& ink_color() { return INK; }

// An unlisted band gets a greyer wash with alpha 0.3, weaker than the 0.42 to 0.6 of the named
// bands.
Color mine_floor_lift(std::string_view band) {
  if (band == "copper") return {0.48f, 0.36f, 0.29f, 0.5f};
  if (band == "iron") return {0.4f, 0.48f, 0.57f, 0.5f};
  if (band == "gold") return {0.52f, 0.45f, 0.31f, 0.42f};
  if (band == "deep") return {0.5f, 0.42f, 0.6f, 0.6f};
  return {0.42f, 0.4f, 0.38f, 0.3f};
}

// The cell's hash modulo 2 picks variant 0 or 1, so the choice depends on the cell and needs no
// stored state.
std::string mine_ledge_asset_name(std::string_view band, int x, int y) {
  return ArtNames::minewall_art(band, static_cast<int>(World::_hash_m32(x, y, 127) % 2u));
}

const InteriorStyle* interior_style_of(std::string_view map_id) {
  for (const auto& style : INTERIOR_STYLES)
    if (style.map == map_id) return &style;
  return nullptr;
}

// Tints four dark base colours with the map's identity colour, in shares growing from 0.10 at the
// outside to 0.19 nearest the room. For "store", near's red goes from 65 towards 200 and lands at
// about 91. A map without a style uses #9b7866.
InteriorSurroundPalette interior_surround_palette(std::string_view map_id) {
  const InteriorStyle* style = interior_style_of(map_id);
  InteriorSurroundPalette p;
  p.identity = style ? hex(style->tint) : hex("#9b7866");
  p.outer = mix_toward(hex("#241a1d"), p.identity, 0.10);
  p.far = mix_toward(hex("#2b2021"), p.identity, 0.13);
  p.mid = mix_toward(hex("#342727"), p.identity, 0.16);
  p.near = mix_toward(hex("#41302d"), p.identity, 0.19);
  return p;
}

}  // namespace loamridge
