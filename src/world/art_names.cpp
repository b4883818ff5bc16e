/*
 * Turns game facts such as a map, a season, a mine band or a frame number into picture file names,
 * and answers small questions about props from fixed tables. Nothing here opens a file or keeps
 * changing state; the one look at which art exists goes through a callback supplied by the caller.
 * Names are built in layers: a prop name becomes an asset name, the asset name becomes a "prop."
 * file name, and the path functions put ART_DIR in front. Outside those path functions a result is
 * a bare file name, so the folder must be added exactly once.
 */
#include "world/art_names.hpp"

#include <algorithm>
#include <charconv>

#include "record/text_format.hpp"

namespace loamridge::ArtNames {

namespace {

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// substr clamps the length, so a text shorter than the prefix simply compares unequal instead of
// throwing.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string joined(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string out;
  out.reserve(a.size() + b.size() + c.size());
  out.append(a).append(b).append(c);
  return out;
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement that itself contains `from` is
  // not expanded again. `from` must not be empty: an empty pattern matches at every position and
  // the loop would not end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

std::string art_path(std::string_view file) { return joined(ART_DIR, file); }

// The length is passed through %.*s because a string_view need not end in a zero byte, and a plain
// %s could read past it. The other formatted names with text parts do the same.
std::string tile_art(std::string_view set, int idx) {
  return printf_text("tile.%.*s.%d.png", static_cast<int>(set.size()), set.data(), idx);
}
std::string grass_base_art(int variant) { return tile_art("grass", variant); }
std::string plaza_paving_art(int number) { return tile_art("plaza_paving", number); }
std::string tilled_art(bool wet, int mask) { return tile_art(wet ? "grass_tilled_wet" : "grass_tilled", mask); }
// The band becomes part of the set name, so "iron" with variant 2 gives "tile.minebed.iron.2.png".
std::string minebed_art(std::string_view band, int variant) { return tile_art(joined("minebed.", band), variant); }
std::string minewall_art(std::string_view band, int variant) { return tile_art(joined("minewall.", band), variant); }

bool is_water_recolored(std::string_view file) { return starts_with(file, WATER_RECOLOR_PREFIX); }

// The match is exact on 0xRRGGBB, so a value with alpha bits set passes through unchanged, as does
// a colour without a row. A colour is swapped at most once: 0x16677C becomes 0x0CB1BE and the
// table is not asked again.
std::uint32_t water_recolor(std::uint32_t rgb) {
  for (const ColorSwap& s : WATER_RECOLOR) {
    if (s.from == rgb) return s.to;
  }
  return rgb;
}

std::string mine_motif_art(std::string_view band, int number) {
  return printf_text("overlay.mine_motif.%.*s.%d.png", static_cast<int>(band.size()), band.data(), number);
}

std::string mine_asset_file(std::string_view asset_key) {
  std::string out(asset_key);
  std::replace(out.begin(), out.end(), '/', '.');
  return out + ".png";
}

// Both placeholders are filled in before slashes turn to dots, so a slash inside a value is
// converted too. A pattern "scene/{band}/{orientation}" with "iron" and "north" would give
// "scene.iron.north.png"; a pattern without a placeholder ignores that argument.
std::string modifier_scene_art(std::string_view pattern, std::string_view band, std::string_view orientation) {
  std::string key = replaced(std::string(pattern), "{band}", band);
  key = replaced(std::move(key), "{orientation}", orientation);
  return mine_asset_file(key);
}

// A prop without a row keeps its own name as its asset. The size is written here and in the header
// and must change with the rows: a larger array would be padded with empty names, which match an
// empty prop.
const std::array<PropAlias, 31> PROP_ASSET_ALIASES = {{
    {"tree1", "oak.0"},
    {"tree2", "oak.1"},
    {"tree3", "oak.2"},
    {"hero_oak", "oak.1"},
    {"rock1", "rock.0"},
    {"rock2", "rock.1"},
    {"shore_rock", "rock.0"},
    {"shipping_bin", "shippingbin"},
    {"well", "fountain"},
    {"mine_signature_drill_rack", "mine_signature.drill_rack"},
    {"mine_signature_root_fossil", "mine_signature.root_fossil"},
    {"mine_signature_survey_tripod", "mine_signature.survey_tripod"},
    {"mine_signature_sluice_pump", "mine_signature.sluice_pump"},
    {"mine_signature_bone_shrine", "mine_signature.bone_shrine"},
    {"mine_signature_moon_pool", "mine_signature.moon_pool"},
    {"mine_context_drill_rack", "mine_context.drill_rack"},
    {"mine_context_root_fossil", "mine_context.root_fossil"},
    {"mine_context_survey_tripod", "mine_context.survey_tripod"},
    {"mine_context_sluice_pump", "mine_context.sluice_pump"},
    {"mine_context_bone_shrine", "mine_context.bone_shrine"},
    {"mine_context_moon_pool", "mine_context.moon_pool"},
    {"mine_hub_rail_arch", "mine_hub.rail_arch"},
    {"mine_hub_support_ribs", "mine_hub.support_ribs"},
    {"mine_hub_ore_bins", "mine_hub.ore_bins"},
    {"mine_hub_track_horizontal", "mine_hub.track_horizontal"},
    {"mine_hub_track_end", "mine_hub.track_end"},
    {"mine_hub_workbench", "mine_hub.workbench"},
    {"mine_hub_tool_rack", "mine_hub.tool_rack"},
    {"mine_hub_ore_chute", "mine_hub.ore_chute"},
    {"mine_hub_winch", "mine_hub.winch"},
    {"mine_hub_key_lamp", "mine_hub.key_lamp"},
}};

const std::array<std::string_view, 35> FLAT_PROPS = {
    "rug", "rug_oval", "rug_runner", "area_rug", "lilypad", "food_bowl", "water_bowl", "paw_prints", "elevator",
    "festival_farewell_runner", "mine_context_drill_rack", "mine_context_root_fossil", "mine_context_survey_tripod",
    "mine_context_sluice_pump", "mine_context_bone_shrine", "mine_context_moon_pool", "mine_hub_track_horizontal",
    "mine_hub_track_end", "shell_farmhouse_wall", "shell_farmhouse_window", "shell_store_wall", "shell_store_window",
    "shell_bruno_wall", "shell_bruno_window", "shell_biscuit_wall", "shell_biscuit_window", "shell_maple_wall",
    "shell_maple_window", "pippo_mayor_mail", "store_civic_ledger", "store_market_scale", "bruno_caseboard",
    "bruno_warrant_tray", "biscuit_pantry_tins", "maple_shavings"};

const std::array<std::string_view, 16> LOW_PROPS = {
    "bush",     "bush2",      "bush3",    "berry_bush", "flower1",  "flower2",  "flower3",    "flower4",
    "flower5",  "lilypad",    "bone_bench", "ball_bin", "dig_marker", "sit_rail", "water_bowl", "shelter_plaque"};

bool is_flat_prop(std::string_view prop) { return listed(FLAT_PROPS, prop); }
// The flat list is asked first, so "lilypad" and "water_bowl", which stand in both tables, count
// as flat and not as low.
bool is_low_prop(std::string_view prop) { return !is_flat_prop(prop) && listed(LOW_PROPS, prop); }
bool is_north_wall_shelf(std::string_view prop) { return listed(NORTH_WALL_SHELF_PROPS, prop); }
bool is_outdoor_map(std::string_view map_id) { return listed(OUTDOOR_MAPS, map_id); }

// Picks a base asset from special cases or the alias table, then applies the season to that asset
// rather than to the prop. "tree3" on "forest" in fall first becomes "oak.2" and then
// "oak_fall.2", so a tree prop gets its seasonal art through its alias alone.
std::string prop_asset_name(std::string_view prop, const PropArtContext& ctx) {
  const bool record = ctx.has_record;
  std::string asset;
  // The special cases come before the alias table because they overlap with it: "rock1" is
  // "caverock1" on "mine" and on maps beginning with "mine_t", but the table makes it "rock.0"
  // elsewhere.
  if (prop == "shelter") {
    asset = record && ctx.shelter_finale ? "shelter_restored" : "shelter_derelict";
  } else if ((ctx.map_id == "mine" || starts_with(ctx.map_id, "mine_t")) && (prop == "rock1" || prop == "rock2")) {
    asset = prop == "rock1" ? "caverock1" : "caverock2";
  } else if (prop == "breakfast_plot_stake" && record && ctx.first_watered_crop) {
    asset = "breakfast_plot_stake_pledged";
  } else {
    asset = std::string(prop);
    for (const PropAlias& a : PROP_ASSET_ALIASES) {
      if (a.prop == prop) asset = std::string(a.asset);
    }
  }
  // Seasons touch only outdoor maps, and only with a record. Mine and indoor props leave here with
  // their base asset.
  if (!record || !is_outdoor_map(ctx.map_id)) return asset;
  // This has to run before the season tests, so that a blossom tree follows the oak rules: in fall
  // it goes from "oak.0" to "oak_fall.0", in winter to "oak_winter.0", and in summer it stays
  // "oak.0".
  if (asset == "blossom" && ctx.season != "spring") asset = "oak.0";
  if (ctx.season == "fall") {
    // The prefix includes the dot, and substr(4) drops exactly those four characters, which leaves
    // the variant number.
    if (starts_with(asset, "oak.")) return joined("oak_fall.", std::string_view(asset).substr(4));
    if (asset == "birch") return "birch_fall";
  } else if (ctx.season == "winter") {
    if (starts_with(asset, "oak.")) return joined("oak_winter.", std::string_view(asset).substr(4));
    if (asset == "pine" || asset == "birch" || asset == "bush" || asset == "bush2" || asset == "bush3") {
      return asset + "_winter";
    }
  }
  return asset;
}

std::string prop_art(std::string_view asset) { return joined("prop.", asset, ".png"); }

std::string prop_name_of_file(std::string_view file) {
  // Nine is the length of "prop." plus ".png". Without that test "prop.png", eight characters
  // long, would pass the other two and make size() - 9 wrap around. For "prop.pup.0.png" the name
  // is the 14 - 9 = 5 characters from position 5, "pup.0".
  if (!starts_with(file, "prop.") || file.size() < 9 || file.substr(file.size() - 4) != ".png") return {};
  return std::string(file.substr(5, file.size() - 9));
}

// Each side has its own bit, so the results run from 0 to 15 without clashes: above and right give
// 1 + 2 = 3, below and left give 4 + 8 = 12.
int fence_mask(bool up, bool right, bool down, bool left) {
  return (up ? 1 : 0) | (right ? 2 : 0) | (down ? 4 : 0) | (left ? 8 : 0);
}

// The callback is asked about a whole file name such as "prop.fence.3.png", while the function
// returns the bare asset "fence.3". An empty callback is allowed and leads straight to the
// fallback.
std::string fence_asset_name(int mask, const std::function<bool(const std::string&)>& art_exists) {
  const std::string own = printf_text("fence.%d", mask);
  if (art_exists && art_exists(prop_art(own))) return own;
  if (art_exists && art_exists(prop_art("fence.0"))) return "fence.0";
  // Relies on the fence being row 0 of the connected props.
  return std::string(CONNECTED_PROP_ASSETS[0].fallback);
}

// The prefix test covers any name beginning with "flower", so a further flower prop needs no edit
// here.
bool hidden_in_winter(std::string_view prop) { return starts_with(prop, "flower") || prop == "lilypad"; }

// The lookup returns 0 for a prop without a row, so a row needs a positive radius to differ from
// having none.
const std::array<LightProp, 15> LIGHT_PROPS = {{
    {"lamp", 40},
    {"hydrant_lamp", 40},
    {"torch", 36},
    {"fireplace", 34},
    {"stove", 24},
    {"iron_stove", 24},
    {"bowl_fountain", 56},
    {"crystal_blue", 18},
    {"crystal_amber", 20},
    {"cave_mushrooms", 10},
    {"lantern_string", 22},
    {"furnace", 22},
    {"elevator", 20},
    {"stage", 30},
    {"mine_hub_key_lamp", 108},
}};

int light_prop_radius(std::string_view prop) {
  for (const LightProp& l : LIGHT_PROPS) {
    if (l.prop == prop) return l.radius;
  }
  return 0;
}

// The last number must equal the count of colours written in its row. A larger one, up to 9, would
// add zero-filled entries that read as black, and one above 9 would take the span past the array.
const std::array<FacadeGlass, 11> FACADE_GLASS_RAMPS = {{
    {"farmhouse", {0x4E79A2, 0x6AAED3}, 2},
    {"store", {0xF7D268}, 1},
    {"smithy", {0xFAD357}, 1},
    {"carpenter", {0xEFE87F, 0xFEFCFB, 0xCA9531, 0x8B6623, 0xF7C14D}, 5},
    {"shelter", {0xD4EDF4, 0x74A4B0, 0x5F8B98, 0x9CC6CD, 0xC0D6DD, 0xCCEAEF, 0x7BAEBB, 0x6A8992, 0xA8CFD7}, 9},
    {"house1", {0xF7E892, 0xE2B12C, 0x325A16, 0x5C9A29}, 4},
    {"house2", {0xFAC823}, 1},
    {"house3", {0xFAE251, 0xFAF0AD, 0xF1CA4B}, 3},
    {"salty_houseboat", {0xF6ED54, 0xD4CA11}, 2},
    {"greenhouse", {0x9CE9EC, 0x98EEEF}, 2},
    {"coop", {0x244362, 0x3B87B0}, 2},
}};

// The span points into the constant table, so it stays valid after the call and nothing is copied.
std::span<const std::uint32_t> facade_glass(std::string_view prop) {
  for (const FacadeGlass& f : FACADE_GLASS_RAMPS) {
    if (f.building == prop) return f.glass();
  }
  return {};
}

// Depends on each table row having at least one colour; a row with a count of 0 would not be seen
// as a facade.
bool is_facade_building(std::string_view prop) { return !facade_glass(prop).empty(); }

// The greenhouse accepts a sparser region: a fill share of 0.25 passes there but falls short of
// the 0.32 used for the others.
double facade_fill_threshold(std::string_view prop) { return prop == "greenhouse" ? 0.18 : 0.32; }

std::string crop_art(std::string_view crop_id, int stage) {
  return printf_text("crop.%.*s.%d.png", static_cast<int>(crop_id.size()), crop_id.data(), stage);
}
// This and the next two functions use the given name directly as the asset. They do not go through
// prop_asset_name, so no alias or season applies.
std::string building_art(std::string_view flag) { return prop_art(flag); }
std::string placed_object_art(std::string_view type) { return prop_art(type); }
std::string machine_art(std::string_view type) { return prop_art(type); }
std::string pup_art(int index) { return printf_text("prop.pup.%d.png", index); }

// Turns the one-based number in the name into a zero-based index: "pup1" gives 0 and "pup4" gives
// 3.
int pup_index_of(std::string_view prop) {
  if (!starts_with(prop, "pup")) return 0;
  const std::string_view digits = prop.substr(3);
  int n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The whole rest must be a number: "pup" has no digits, "pup2x" leaves a character over, and a
  // number too large for int sets an error, so all three give 0.
  if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
  // Keeps "pup0" at 0 instead of -1.
  return std::max(0, n - 1);
}

std::string hen_art(int frame) { return printf_text("char.hen.S.%d.png", frame); }

// Always takes variant 1, the lowest, since these rocks are numbered from 1 and not from 0.
std::string quarry_rock_art(std::string_view band) { return mine_rock_art(band, 1); }
std::string mine_rock_art(std::string_view band, int variant) {
  return printf_text("prop.caverock.%.*s.%d.png", static_cast<int>(band.size()), band.data(), variant);
}

// `tempered` counts only for iron and `fractured` only for gold; other bands ignore them. An
// unknown band gives an empty string, which callers must check before using it as a file name.
std::string orenode_art(std::string_view band, bool tempered, bool fractured) {
  if (band == "copper") return prop_art("orenode_copper");
  if (band == "iron") return prop_art(tempered ? "orenode_iron_tempered" : "orenode_iron");
  if (band == "gold") return prop_art(fractured ? "orenode_gold_fractured" : "orenode_gold");
  if (band == "deep") return prop_art("orenode_moonstone");
  return {};
}

std::string hazard_art(std::string_view type) { return prop_art(type == "vent" ? "gasvent" : "rockfall_marker"); }
std::string deep_event_art(std::string_view type) { return prop_art(type == "spring" ? "deep_spring" : "deep_cache"); }
std::string forage_art(std::string_view item_id) { return item_art(item_id); }

// `file` holds finished file names, so they must not go through prop_art again. Each wing has one
// `top_left` row, its first.
const std::array<WingDecor, 20> SHELTER_WING_DECOR = {{
    {"garden", 1, 4, "prop.shelter_garden.png", true},
    {"garden", 2, 5, "prop.rug_oval.png", false},
    {"garden", 3, 5, "prop.pup.0.png", false},
    {"garden", 4, 5, "prop.food_bowl.png", false},
    {"garden", 5, 5, "prop.flower1.png", false},
    {"creek", 9, 4, "prop.shelter_creek.png", true},
    {"creek", 11, 5, "prop.rug.png", false},
    {"creek", 12, 5, "prop.pup.1.png", false},
    {"creek", 8, 6, "prop.food_bowl.png", false},
    {"creek", 12, 4, "prop.cattail.png", false},
    {"quarry", 4, 8, "prop.miner_lamp.png", true},
    {"quarry", 4, 9, "prop.rug_oval.png", false},
    {"quarry", 5, 9, "prop.pup.2.png", false},
    {"quarry", 2, 10, "prop.food_bowl.png", false},
    {"quarry", 3, 10, "prop.rock.0.png", false},
    {"hearth", 8, 9, "prop.warm_lantern.png", true},
    {"hearth", 12, 8, "prop.dog_bed.png", false},
    {"hearth", 9, 9, "prop.rug.png", false},
    {"hearth", 11, 9, "prop.pup.3.png", false},
    {"hearth", 10, 9, "prop.food_bowl.png", false},
}};

std::string hero_art(std::string_view facing, int frame) {
  return printf_text("char.player.%.*s.%d.png", static_cast<int>(facing.size()), facing.data(), frame);
}

// The kind sits between facing and frame, which keeps "char.player.S.swing.1.png" apart from the
// walking frame "char.player.S.1.png".
std::string hero_tool_art(std::string_view facing, std::string_view kind, int frame) {
  return printf_text("char.player.%.*s.%.*s.%d.png", static_cast<int>(facing.size()), facing.data(),
                     static_cast<int>(kind.size()), kind.data(), frame);
}

// Shares its pattern with the hero and the hens, so a villager id of "player" or "hen" would
// produce their file names.
std::string villager_art(std::string_view id, std::string_view facing, int frame) {
  return printf_text("char.%.*s.%.*s.%d.png", static_cast<int>(id.size()), id.data(), static_cast<int>(facing.size()),
                     facing.data(), frame);
}

std::string item_art(std::string_view item_id) { return joined("item.", item_id, ".png"); }

std::string skill_icon_path(std::string_view skill) {
  for (const SkillIcon& s : SKILL_ICON_PATHS) {
    if (s.skill == skill) return art_path(s.file);
  }
  // Returns nothing at all rather than the bare folder, so a caller can test for empty.
  return {};
}

std::string item_icon_path(std::string_view item_id) { return art_path(item_art(item_id)); }
// There is no separate portrait picture: frame 0 of the south facing serves as one.
std::string villager_portrait_path(std::string_view id) { return art_path(villager_art(id, "S", 0)); }
std::string pup_icon_path(int index) { return art_path(pup_art(index)); }

}  // namespace loamridge::ArtNames
