// Every art file name the game can ask for, in one place: the world's tables behind pure
// functions, the characters, the item and interface icons and the title files. Drawing code,
// the art generator's name list (`artlist`) and the names test all read from here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace loamridge::ArtNames {

// Folder of every picture below, relative to the data root.
inline constexpr std::string_view ART_DIR = "assets/art/";
std::string art_path(std::string_view file);  // ART_DIR + file

// ---- Ground ----

std::string tile_art(std::string_view set, int idx);  // "tile.<set>.<idx>.png"
std::string grass_base_art(int variant);              // tile.grass.<0-2>.png
std::string plaza_paving_art(int number);             // tile.plaza_paving.<0-1>.png
std::string tilled_art(bool wet, int mask);           // tile.grass_tilled[_wet].<mask>.png
std::string minebed_art(std::string_view band, int variant);   // 0..2
std::string minewall_art(std::string_view band, int variant);  // 0..1
inline constexpr std::string_view FLOOR_WOOD_ART = "tile.floor_wood.png";
inline constexpr std::string_view INTERIOR_WALL_ART = "tile.interior_wall.png";

struct TileVariants {
  std::string_view set;
  int count;
};
inline constexpr std::array<TileVariants, 3> FULL_TILE_VARIANTS = {{{"grass", 3}, {"water", 3}, {"dirt", 2}}};
inline constexpr int PLAZA_PAVING_VARIANTS = 2;
inline constexpr int MINEBED_VARIANTS = 3;
inline constexpr int MINEWALL_VARIANTS = 2;
inline constexpr std::array<std::string_view, 4> MINE_BANDS = {"copper", "iron", "gold", "deep"};

// Pictures whose name begins with this are recoloured on load by WATER_RECOLOR.
inline constexpr std::string_view WATER_RECOLOR_PREFIX = "tile.grass_water.";
bool is_water_recolored(std::string_view file);
struct ColorSwap {
  std::uint32_t from;  // 0xRRGGBB
  std::uint32_t to;
};
inline constexpr std::array<ColorSwap, 5> WATER_RECOLOR = {{
    {0x16677C, 0x0CB1BE},
    {0x17687E, 0x0FAFC3},
    {0x2F818E, 0x2AC1CE},
    {0x1C6F83, 0x1EBAC8},
    {0x4C8E9A, 0x2CBECF},
}};
// The colour a recoloured picture shows for a pixel of this colour.
std::uint32_t water_recolor(std::uint32_t rgb);

// ---- Mine floor overlays ----

std::string mine_motif_art(std::string_view band, int number);  // overlay.mine_motif.<band>.<0-2>.png
inline constexpr int MINE_MOTIFS = 3;
// A content asset key ("mine/landmark/drill_rack") as its file: slashes to dots, ".png" added.
std::string mine_asset_file(std::string_view asset_key);
// A modifier's scene file from its `sceneAssetPattern`.
std::string modifier_scene_art(std::string_view pattern, std::string_view band, std::string_view orientation);

// ---- Props ----

struct PropAlias {
  std::string_view prop;
  std::string_view asset;
};
extern const std::array<PropAlias, 31> PROP_ASSET_ALIASES;

struct ConnectedProp {
  std::string_view prop;
  std::string_view asset;
  std::string_view connectivity;
  std::string_view fallback;
};
inline constexpr std::array<ConnectedProp, 1> CONNECTED_PROP_ASSETS = {{{"fence", "fence", "cardinal4", "fencepost"}}};

extern const std::array<std::string_view, 35> FLAT_PROPS;
extern const std::array<std::string_view, 16> LOW_PROPS;
inline constexpr std::array<std::string_view, 3> NORTH_WALL_SHELF_PROPS = {"shelf", "shelf2", "anvil_memory_shelf"};
bool is_flat_prop(std::string_view prop);
bool is_low_prop(std::string_view prop);
bool is_north_wall_shelf(std::string_view prop);

inline constexpr std::array<std::string_view, 4> OUTDOOR_MAPS = {"farm", "town", "forest", "plaza"};
bool is_outdoor_map(std::string_view map_id);

// What the art-name rules of a prop look at. Without a record the plain names are used.
struct PropArtContext {
  std::string_view map_id;
  bool has_record = false;
  std::string_view season;  // "spring", "summer", "fall", "winter"
  bool shelter_finale = false;
  bool first_watered_crop = false;
};

// The asset name of a decor prop (not for "fence", which takes fence_asset_name).
std::string prop_asset_name(std::string_view prop, const PropArtContext& ctx);
// "prop.<asset>.png".
std::string prop_art(std::string_view asset);
// The prop name a "prop." file decorates as: "prop.pup.0.png" -> "pup.0"; empty for other files.
std::string prop_name_of_file(std::string_view file);

// Fence neighbour mask: 1 above, 2 right, 4 below, 8 left.
int fence_mask(bool up, bool right, bool down, bool left);
// "fence.<mask>" when that art exists, else "fence.0" when it exists, else "fencepost".
std::string fence_asset_name(int mask, const std::function<bool(const std::string& file)>& art_exists);
inline constexpr int FENCE_MASKS = 16;

// Winter hides these on every map.
bool hidden_in_winter(std::string_view prop);

struct LightProp {
  std::string_view prop;
  int radius;
};
extern const std::array<LightProp, 15> LIGHT_PROPS;
int light_prop_radius(std::string_view prop);  // 0 for a prop that casts no lamp light

struct FacadeGlass {
  std::string_view building;
  std::array<std::uint32_t, 9> colors;  // 0xRRGGBB, the first `count` used
  int count;
  std::span<const std::uint32_t> glass() const { return {colors.data(), static_cast<std::size_t>(count)}; }
};
extern const std::array<FacadeGlass, 11> FACADE_GLASS_RAMPS;
// The glass colours of a facade building; empty for every other prop.
std::span<const std::uint32_t> facade_glass(std::string_view prop);
bool is_facade_building(std::string_view prop);
// Fill share a glass region needs to count as a window.
double facade_fill_threshold(std::string_view prop);

// ---- State sprites ----

std::string crop_art(std::string_view crop_id, int stage);  // crop.<id>.<stage>.png
std::string building_art(std::string_view flag);            // prop.greenhouse.png, prop.coop.png
inline constexpr std::string_view TROPHY_ART = "prop.goldenbone_trophy.png";
inline constexpr std::string_view MINECART_ART = "prop.minecart.png";
inline constexpr std::string_view FESTIVAL_FLAG_ART = "prop.festival_flag.png";
inline constexpr std::string_view TENNISBALL_ART = "item.tennisball.png";
inline constexpr std::string_view LADDER_ART = "prop.ladder.png";
inline constexpr std::string_view ELEVATOR_ART = "prop.elevator.png";
inline constexpr std::string_view CRATE_ART = "prop.crate.png";
inline constexpr std::array<std::string_view, 3> PLACED_OBJECT_TYPES = {"scarecrow", "sprinkler", "quality_sprinkler"};
inline constexpr std::array<std::string_view, 2> MACHINE_TYPES = {"jam_pot", "furnace"};
std::string placed_object_art(std::string_view type);  // prop.<type>.png (not for fences)
std::string machine_art(std::string_view type);        // prop.<type>.png
inline constexpr int PUP_COUNT = 4;
std::string pup_art(int index);  // prop.pup.<0-3>.png
// A resident candidate's `prop` ("pup1".."pup4") as its pup index; 0 for any other form.
int pup_index_of(std::string_view prop);
inline constexpr int HEN_FRAMES = 4;
std::string hen_art(int frame);  // char.hen.S.<0-3>.png
inline constexpr int MAX_HENS_SHOWN = 4;

std::string quarry_rock_art(std::string_view band);                // prop.caverock.<band>.1.png
std::string mine_rock_art(std::string_view band, int variant);     // prop.caverock.<band>.<1-3>.png
inline constexpr int MINE_ROCK_VARIANTS = 3;                       // numbered 1 to 3
// The ore node of a band; empty for a band without one.
std::string orenode_art(std::string_view band, bool tempered, bool fractured);
inline constexpr std::array<std::string_view, 6> ORE_NODES = {"orenode_copper", "orenode_iron", "orenode_iron_tempered",
                                                               "orenode_gold", "orenode_gold_fractured", "orenode_moonstone"};
std::string hazard_art(std::string_view type);       // gasvent for "vent", else rockfall_marker
std::string deep_event_art(std::string_view type);   // deep_spring for "spring", else deep_cache
std::string forage_art(std::string_view item_id);    // item.<id>.png

// Renovation extras drawn by the state layer.
inline constexpr std::string_view YARD_FLOWER_ART = "prop.flower2.png";
inline constexpr std::string_view YARD_BUSH_ART = "prop.bush.png";
inline constexpr std::string_view KENNEL_BED_ART = "prop.dog_bed.png";
inline constexpr std::string_view MEDICAL_SHELF_ART = "prop.shelf2.png";
inline constexpr std::string_view MEDICAL_PLANT_ART = "prop.plant.png";

struct WingDecor {
  std::string_view wing;
  int x;
  int y;
  std::string_view file;
  bool top_left;
};
extern const std::array<WingDecor, 20> SHELTER_WING_DECOR;
inline constexpr std::array<std::string_view, 4> SHELTER_WINGS = {"garden", "creek", "quarry", "hearth"};

struct TileOffset {
  int x;
  int y;
};
inline constexpr std::array<TileOffset, 4> TOWN_YARD_PUP_SPOTS = {{{0, 0}, {1, 0}, {-1, 1}, {1, 1}}};
inline constexpr std::array<TileOffset, 4> COOP_HEN_SPOTS = {{{4, 3}, {6, 3}, {8, 4}, {3, 5}}};

// ---- Characters ----

inline constexpr std::array<std::string_view, 8> HERO_FACINGS = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
inline constexpr std::array<std::string_view, 2> HERO_TOOL_KINDS = {"swing", "pour"};
inline constexpr int HERO_WALK_FRAMES = 4;
inline constexpr int HERO_TOOL_FRAMES = 3;
std::string hero_art(std::string_view facing, int frame);                          // char.player.<F>.<n>.png
std::string hero_tool_art(std::string_view facing, std::string_view kind, int frame);  // char.player.<F>.<kind>.<n>.png

inline constexpr std::array<std::string_view, 4> VILLAGER_FACINGS = {"N", "E", "S", "W"};
inline constexpr int VILLAGER_FRAMES_MAX = 8;   // the most frames a facing may use
inline constexpr int VILLAGER_FRAMES_SHIPPED = 4;
std::string villager_art(std::string_view id, std::string_view facing, int frame);  // char.<id>.<F>.<n>.png

// ---- Interface ----

std::string item_art(std::string_view item_id);  // item.<id>.png
inline constexpr std::string_view SATCHEL_ART = "item.satchel.png";

struct SkillIcon {
  std::string_view skill;
  std::string_view file;
};
inline constexpr std::array<SkillIcon, 4> SKILL_ICON_PATHS = {{
    {"farming", "item.tool_hoe.png"},
    {"mining", "item.tool_pick.png"},
    {"foraging", "item.tool_axe.png"},
    {"fishing", "item.bamboo_rod.png"},
}};
// The icon file of a skill under its folder ("assets/art/item.tool_hoe.png"); empty for others.
std::string skill_icon_path(std::string_view skill);

// Journal card icons, with their folder.
inline constexpr std::string_view SHELTER_PLAQUE_ICON = "assets/art/prop.shelter_plaque.png";
inline constexpr std::string_view GOLD_NOTE_ICON = "assets/art/item.note_gold.png";
inline constexpr std::string_view FEED_ICON = "assets/art/item.feed.png";
inline constexpr std::string_view DOG_BED_ICON = "assets/art/prop.dog_bed.png";
std::string item_icon_path(std::string_view item_id);    // assets/art/item.<id>.png
std::string villager_portrait_path(std::string_view id);  // assets/art/char.<id>.S.0.png
std::string pup_icon_path(int index);                     // assets/art/prop.pup.<n>.png

// ---- Title ----

inline constexpr std::string_view TITLE_HERO = "assets/title/hero-960.jpg";
inline constexpr std::string_view TITLE_FONT = "assets/title/baloo2.woff2";
inline constexpr std::string_view TITLE_BANNER = "assets/title/ui.title.banner.png";
struct PixelBox {
  int x, y, w, h;
};
inline constexpr PixelBox TITLE_HERO_SIZE = {0, 0, 960, 540};
inline constexpr PixelBox TITLE_MASCOT_REGION = {318, 152, 170, 178};
inline constexpr PixelBox TITLE_WORDMARK_REGION = {0, 96, 256, 64};

}  // namespace loamridge::ArtNames
