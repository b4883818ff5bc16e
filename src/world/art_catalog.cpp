/*
 * Works out which pictures the game can ask for by walking the maps and content tables and running
 * the names through the ArtNames functions. Each Builder pass feeds add(), which keeps one entry
 * per path with its class, pixel size, parameters and a few askers. Conflicting requests become
 * error texts and the build goes on, with the first request kept. Passes share _entries, so an
 * entry made by an earlier pass may be met again by a later one. The result is sorted by path,
 * which ArtCatalog::find() relies on.
 */
#include "world/art_catalog.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include "record/content_db.hpp"
#include "record/map_data.hpp"
#include "record/prop_footprints.hpp"
#include "record/text_format.hpp"
#include "world/art_names.hpp"
#include "world/map_compiler.hpp"

namespace loamridge {

namespace {

using namespace ArtNames;

constexpr std::array<std::string_view, 4> SEASONS = {"spring", "summer", "fall", "winter"};

// Sizes in tiles of the state-layer pictures the map compiler does not know.
struct StateSize {
  std::string_view asset;
  int w;
  int h;
};
// Looked up before the map compiler's footprint, so a row here wins over it. An asset must match
// the whole name, including any part after a dot.
constexpr StateSize STATE_SIZES[] = {
    {"scarecrow", 1, 2},      {"festival_flag", 1, 2}, {"goldenbone_trophy", 1, 2}, {"shelter_garden", 2, 1},
    {"shelter_creek", 2, 1},  {"miner_lamp", 1, 2},    {"warm_lantern", 1, 2},      {"minecart", 2, 1},
    {"shippingbin", 2, 1},    {"fountain", 2, 2},      {"dog_bed", 1, 1},           {"plant", 1, 1},
};

// Meant for a single run(), which moves the collected entries and errors out. It keeps a reference
// to the content, which must outlive it.
class Builder {
 public:
  explicit Builder(const ContentDb& content) : _content(content) {}

  ArtCatalog run() {
    ground_and_props();
    state_sprites();
    characters();
    items();
    mine_art();
    title();
    ArtCatalog out;
    // The map iterates in ascending path order, so the vector comes out sorted without a separate
    // step. Adding entries in another order here would break the binary search in find().
    for (auto& [path, e] : _entries) out.entries.push_back(std::move(e));
    out.errors = std::move(_errors);
    return out;
  }

 private:
  // The first request for a path fixes its class and size. A later one at another size leaves the
  // entry alone and records an error: 32x32 followed by 64x32 stays 32x32. Only the size is
  // compared, not the class. The returned reference stays valid while more entries are added,
  // because std::map does not move its elements. With under_art false, the file is used as the
  // complete path.
  ArtEntry& add(const std::string& file, std::string_view cls, int w, int h, const std::string& asker,
                bool under_art = true) {
    const std::string path = under_art ? art_path(file) : file;
    auto [it, fresh] = _entries.try_emplace(path);
    ArtEntry& e = it->second;
    if (fresh) {
      e.path = path;
      e.cls = std::string(cls);
      e.w = w;
      e.h = h;
    } else if (e.w != w || e.h != h) {
      _errors.push_back(printf_text("%s: asked at %dx%d by %s and at %dx%d by %s", path.c_str(), e.w, e.h,
                                    e.askers.empty() ? "?" : e.askers.front().c_str(), w, h, asker.c_str()));
    }
    // Askers are a sample for the reader, not a full list: repeats are dropped and the ninth and
    // later ones are ignored.
    if (std::find(e.askers.begin(), e.askers.end(), asker) == e.askers.end() && e.askers.size() < 8) {
      e.askers.push_back(asker);
    }
    return e;
  }

  void ground_and_props() {
    for (const std::string& id : _content.all_map_ids()) {
      const MapData map(_content.map_by_id(id));
      ground(id, map);
      props(id, map);
    }
    // Two wetness states times masks 1 to 15 give 30 pictures. Mask 0 is not requested.
    for (int wet = 0; wet < 2; ++wet) {
      for (int mask = 1; mask < 16; ++mask) {
        ArtEntry& e = add(tilled_art(wet != 0, mask), "tilled", 32, 32, "tilled soil");
        e.params = {{"mask", mask}, {"wet", wet != 0}};
      }
    }
  }

  // Index 0 of a set with variants stands for the whole group, so every variant is requested. Any
  // other index, or a set not in the table, asks for just that one picture.
  void full_tile(std::string_view set, int idx, const std::string& asker) {
    for (const TileVariants& v : FULL_TILE_VARIANTS) {
      if (v.set == set && idx == 0) {
        for (int i = 0; i < v.count; ++i) full_tile_entry(set, i, asker);
        return;
      }
    }
    full_tile_entry(set, idx, asker);
  }

  void full_tile_entry(std::string_view set, int idx, const std::string& asker) {
    ArtEntry& e = add(tile_art(set, idx), "ground", 32, 32, asker);
    e.params = {{"terrain", set}, {"variant", idx}};
  }

  // Turns each cell into the pictures that may be drawn for it. The tests run from special to
  // general and the order matters: a continue means the cell needs nothing more, while blocks
  // without one add pictures and let the cell go on to the ordinary tile code below.
  void ground(const std::string& id, const MapData& map) {
    const MapGroup group = map_group(id);
    const bool mine_floor = is_mine_floor(id);
    for (const MapTileCell& cell : map.cells) {
      const std::string& set = cell.set;
      const std::string asker = printf_text("%s %d on %s", set.c_str(), cell.idx, id.c_str());
      if (group == MapGroup::cave) {
        if (set == "stone") {
          // The cell does not say which band or variant will be shown, so all combinations are
          // requested. The asker is the same text for every cave, which keeps the list short.
          for (std::string_view band : MINE_BANDS) {
            for (int v = 0; v < MINEBED_VARIANTS; ++v) {
              add(minebed_art(band, v), "minebed", 32, 32, "cave floor").params = {{"band", band}, {"variant", v}};
            }
          }
          continue;
        }
        if (set == "stone_wall") {
          // Ledge pictures are requested for mine floors alone; in other caves a stone_wall cell
          // adds nothing.
          if (mine_floor) {
            for (std::string_view band : MINE_BANDS) {
              for (int v = 0; v < MINEWALL_VARIANTS; ++v) {
                add(minewall_art(band, v), "minewall", 32, 32, "mine floor ledge").params = {{"band", band},
                                                                                              {"variant", v}};
              }
            }
          }
          continue;
        }
        // Sets not handled in this block, such as a transition, carry on to the general rules.
        if (set == "wall") continue;
      }
      if (set == "wall" && group == MapGroup::outdoor) continue;
      // Needs the map's edge to be wall as well. An indoor wall cell on a map with another edge
      // falls through and is listed as a plain tile.
      if (set == "wall" && map.edge == "wall") {
        add(std::string(INTERIOR_WALL_ART), "interior_wall", 32, 32, "interior wall on " + id);
        continue;
      }
      if (id == "greenhouse" && set == "dirt") continue;
      if (set == "wood" && group != MapGroup::outdoor) {
        add(std::string(FLOOR_WOOD_ART), "floor_wood", 32, 32, "wood floor on " + id);
        continue;
      }
      // A transition starting with grass also needs the full grass tile under it, in variants 0 to
      // 2. The underscore in the prefix keeps plain grass out of this branch.
      if (set.rfind("grass_", 0) == 0) {
        for (int v = 0; v < 3; ++v) full_tile_entry("grass", v, "grass base under " + set + " on " + id);
      }
      // The paving comes in addition to the plain stone tile, which is still requested further
      // down.
      if ((id == "town" || id == "plaza") && set == "stone") {
        for (int v = 0; v < PLAZA_PAVING_VARIANTS; ++v) {
          add(plaza_paving_art(v), "ground", 32, 32, "paved court on " + id).params = {{"terrain", "plaza_paving"},
                                                                                        {"variant", v}};
        }
      }
      // An underscore marks a transition between two terrains, split at the first one: grass_dirt
      // has base grass and top dirt. A name without one is a full tile.
      const std::size_t cut = set.find('_');
      if (cut == std::string::npos) {
        full_tile(set, cell.idx, asker);
        continue;
      }
      ArtEntry& e = add(tile_art(set, cell.idx), "transition", 32, 32, asker);
      e.params = {{"set", set}, {"mask", cell.idx}, {"base", set.substr(0, cut)}, {"top", set.substr(cut + 1)},
                  {"interior", group == MapGroup::interior}};
      // This set needs the wall picture besides its own transition tile, so that walls are covered
      // even on a map with no plain wall cell.
      if (set == "wood_wall" && map.edge == "wall") {
        add(std::string(INTERIOR_WALL_ART), "interior_wall", 32, 32, "interior wall on " + id);
      }
    }
  }

  // The column (from the prop's left edge) of the door warp on the prop's bottom row.
  std::optional<int> door_column(const MapData& map, int x, int y, int w, int h) {
    for (const MapWarp& warp : map.warps) {
      // For a prop at (10, 4) that is 5 wide and 4 high, the bottom row is 7, so a warp at (12, 7)
      // gives column 2. The first match in the map's order wins.
      if (warp.y == y + h - 1 && warp.x >= x && warp.x < x + w) return warp.x - x;
    }
    return std::nullopt;
  }

  // One facade picture may stand on several maps, yet it has a single painted door. The first
  // column found is kept with its map; a different one elsewhere becomes an error. Without a door
  // warp nothing is recorded, so another placement can still supply the column.
  void facade_door(ArtEntry& e, const std::string& id, std::optional<int> column) {
    if (!column) return;
    const Json* old = e.params.contains("door_column") ? &e.params["door_column"] : nullptr;
    if (old && old->get<int>() != *column) {
      _errors.push_back(printf_text("%s: door column %d on %s but %d on %s", e.path.c_str(), old->get<int>(),
                                    e.params["door_map"].get<std::string>().c_str(), *column, id.c_str()));
      return;
    }
    e.params["door_column"] = *column;
    e.params["door_map"] = id;
  }

  // Takes the size in tiles and stores pixels: 5x4 tiles become 160x128.
  void prop_entry(const std::string& asset, std::string_view prop, const std::string& asker, int w, int h) {
    const bool facade = prop == "cottage" || prop == "cottage_stone" || is_facade_building(prop);
    ArtEntry& e = add(prop_art(asset), facade ? "facade" : "prop", w * 32, h * 32, asker);
    // Many contexts lead to the same asset, so the parameters are filled on the first visit.
    // Refilling them would also wipe the door column that facade_door() adds afterwards.
    if (e.params.empty()) {
      e.params = {{"prop", prop}, {"asset", asset}, {"footprint", {w, h}}};
      if (is_flat_prop(prop)) e.params["flat"] = true;
      if (is_low_prop(prop)) e.params["low"] = true;
      if (const int r = light_prop_radius(prop)) e.params["light_radius"] = r;
      const auto glass = facade_glass(prop);
      if (!glass.empty()) {
        Json colours = Json::array();
        // Six upper-case hex digits with leading zeros: 0x00ff10 becomes #00FF10.
        for (std::uint32_t c : glass) colours.push_back(printf_text("#%06X", c));
        e.params["glass"] = colours;
      }
      if (Surface::prop_class(prop) == Surface::PropClass::tree) {
        // The tile that blocks, from the art's top-left tile.
        e.params["trunk_tile"] = prop == "pine" ? Json{0, 1} : Json{1, 3};
      }
    }
  }

  void props(const std::string& id, const MapData& map) {
    const bool outdoor = is_outdoor_map(id);
    for (const MapDecor& row : map.decor) {
      const MapCompiler::Rect fp = MapCompiler::prop_footprint(row.prop, row.x, row.y);
      if (row.prop == "fence") {
        // A fence row requests the picture for every mask, whatever stands beside it, and skips
        // the context work below.
        for (int mask = 0; mask < FENCE_MASKS; ++mask) {
          ArtEntry& e = add(prop_art(printf_text("fence.%d", mask)), "prop", 32, 32, "fence on " + id);
          e.params = {{"prop", "fence"}, {"asset", printf_text("fence.%d", mask)}, {"mask", mask}, {"footprint", {1, 1}}};
        }
        continue;
      }
      // Collects the situations in which a picture name may differ: one without a record, then
      // four seasons times the four combinations of two story flags, 17 in all. Most repeat a name
      // already seen, which add() merges.
      std::vector<std::pair<PropArtContext, std::string>> contexts;
      contexts.push_back({PropArtContext{id, false, "", false, false}, ""});
      for (std::string_view season : SEASONS) {
        for (int flags = 0; flags < 4; ++flags) {
          const PropArtContext ctx{id, true, season, (flags & 1) != 0, (flags & 2) != 0};
          // The season is named indoors nowhere, so the four seasons there share one asker text.
          std::string when = outdoor ? " in " + std::string(season) : "";
          if (ctx.shelter_finale && row.prop == "shelter") when += " after the finale";
          if (ctx.first_watered_crop && row.prop == "breakfast_plot_stake") when += " once pledged";
          contexts.push_back({ctx, when});
        }
      }
      for (const auto& [ctx, when] : contexts) {
        // A prop hidden in winter needs no winter picture. The context without a record is not
        // skipped.
        if (ctx.has_record && ctx.season == "winter" && hidden_in_winter(row.prop)) continue;
        const std::string asset = prop_asset_name(row.prop, ctx);
        prop_entry(asset, row.prop, row.prop + " on " + id + when, fp.w, fp.h);
        if (is_facade_building(row.prop) || row.prop == "cottage" || row.prop == "cottage_stone") {
          // prop_entry() has to run first: indexing the map with an unknown path would create an
          // empty entry with no class or size.
          facade_door(_entries[art_path(prop_art(asset))], id, door_column(map, row.x, row.y, fp.w, fp.h));
        }
      }
    }
  }

  // Returns tiles, from the table when listed, else from the prop footprint.
  std::pair<int, int> state_size(std::string_view asset) {
    for (const StateSize& s : STATE_SIZES) {
      if (s.asset == asset) return {s.w, s.h};
    }
    const MapCompiler::Rect fp = MapCompiler::prop_footprint(asset, 0, 0);
    return {fp.w, fp.h};
  }

  // Here the file is already a complete name below the art folder, and the asset name is derived
  // back from it. Parameters from the first request stay; later ones for the same path add at most
  // an asker.
  void state_prop(std::string_view file, const std::string& asker, Json params = Json::object()) {
    const std::string asset = prop_name_of_file(file);
    const auto [w, h] = asset == "elevator" ? std::pair{2, 2} : state_size(asset);
    ArtEntry& e = add(std::string(file), "state", w * 32, h * 32, asker);
    if (e.params.empty()) {
      e.params = std::move(params);
      e.params["asset"] = asset;
      // The light radius belongs to the base prop, so a suffix is cut off: lamp.lit is looked up
      // as lamp. Without a dot the whole name is used.
      const std::string prop = asset.substr(0, asset.find('.'));
      if (const int r = light_prop_radius(prop)) e.params["light_radius"] = r;
    }
  }

  void state_sprites() {
    for (const Json& crop : json::get_arr(_content.section("crops"), "crops")) {
      const std::string id = json::get_str(crop, "id");
      const int stages = static_cast<int>(json::get_arr(crop, "stageDays").size());
      const bool regrow = !json::at(crop, "regrow").is_null();
      // The upper bound is included: four stageDays give stages 0 to 4, five pictures.
      for (int s = 0; s <= stages; ++s) {
        ArtEntry& e = add(crop_art(id, s), "crop", 32, 32, "crop " + id + printf_text(" at stage %d", s));
        e.params = {{"crop", id}, {"stage", s}, {"stages", stages}, {"regrow", regrow}};
      }
    }
    const MapData farm(_content.map_by_id("farm"));
    // The index also picks the farm's building anchor, so the order of DYNAMIC_BUILDINGS has to
    // match the anchors. A building without an anchor is still listed, just without a door column.
    for (std::size_t b = 0; b < DYNAMIC_BUILDINGS.size(); ++b) {
      const FarmBuilding& fb = DYNAMIC_BUILDINGS[b];
      ArtEntry& e = add(building_art(fb.flag), "building", fb.w * 32, fb.h * 32, "farm building " + std::string(fb.flag));
      Json mask = Json::array();
      for (std::string_view row : fb.mask) mask.push_back(row);
      const auto glass = facade_glass(fb.flag);
      // Unlike in prop_entry(), the glass list is written even when empty.
      Json colours = Json::array();
      for (std::uint32_t c : glass) colours.push_back(printf_text("#%06X", c));
      e.params = {{"prop", fb.flag}, {"footprint", {fb.w, fb.h}}, {"mask", mask}, {"glass", colours}};
      if (const MapAnchor* a = farm.building_anchor(b)) {
        const auto col = door_column(farm, static_cast<int>(a->x), static_cast<int>(a->y), fb.w, fb.h);
        facade_door(e, "farm", col);
      }
    }
    // Requested again here so that fences are covered even if no map has one in its decor. The
    // parameters equal those set by props(), so overwriting them changes nothing.
    for (int mask = 0; mask < FENCE_MASKS; ++mask) {
      ArtEntry& e = add(prop_art(printf_text("fence.%d", mask)), "prop", 32, 32, "placed fence on farm");
      e.params = {{"prop", "fence"}, {"asset", printf_text("fence.%d", mask)}, {"mask", mask}, {"footprint", {1, 1}}};
    }
    state_prop(TROPHY_ART, "the golden trophy after the finale");
    for (std::string_view t : PLACED_OBJECT_TYPES) state_prop(placed_object_art(t), "placed " + std::string(t));
    for (std::string_view t : MACHINE_TYPES) state_prop(machine_art(t), "machine " + std::string(t));
    state_prop(MINECART_ART, "minecart stop");
    for (int i = 0; i < PUP_COUNT; ++i) state_prop(pup_art(i), "shelter pup", {{"pup", i}});
    for (const WingDecor& d : SHELTER_WING_DECOR) state_prop(d.file, "shelter wing " + std::string(d.wing));
    for (std::string_view f : {YARD_FLOWER_ART, YARD_BUSH_ART, KENNEL_BED_ART, MEDICAL_SHELF_ART, MEDICAL_PLANT_ART}) {
      state_prop(f, "renovation");
    }
    state_prop(FESTIVAL_FLAG_ART, "next race flag");
    for (int f = 0; f < HEN_FRAMES; ++f) {
      add(hen_art(f), "hen", 24, 24, "hen in the coop").params = {{"frame", f}};
    }
    ArtEntry& ball = add(std::string(TENNISBALL_ART), "item", 16, 16, "festival ball");
    ball.params = {{"item", "tennisball"}, {"category", "ball"}};
    for (std::string_view band : MINE_BANDS) {
      // Rock variants count from 1 and include the upper bound, unlike the zero-based loops around
      // them.
      for (int v = 1; v <= MINE_ROCK_VARIANTS; ++v) {
        state_prop(mine_rock_art(band, v), "mine rock on a " + std::string(band) + " floor",
                   {{"band", band}, {"variant", v}});
      }
      // Both switches of the name are tried, giving four requests per band.
      for (int t = 0; t < 2; ++t) {
        for (int f = 0; f < 2; ++f) {
          state_prop(orenode_art(band, t != 0, f != 0), "ore node on a " + std::string(band) + " floor", {{"band", band}});
        }
      }
    }
    for (std::string_view t : {"vent", "rockfall"}) state_prop(hazard_art(t), "hazard " + std::string(t));
    state_prop(LADDER_ART, "mine floor exit");
    state_prop(ELEVATOR_ART, "checkpoint elevator", {{"flat", true}});
    state_prop(CRATE_ART, "mine chest");
    for (std::string_view t : {"spring", "cache"}) state_prop(deep_event_art(t), "deep event " + std::string(t));
  }

  // Every facing is paired with every frame. The hero has walk frames plus a set for each tool
  // kind, all 32x32; villagers are half a tile taller, at 32x48.
  void characters() {
    for (std::string_view f : HERO_FACINGS) {
      for (int n = 0; n < HERO_WALK_FRAMES; ++n) {
        add(hero_art(f, n), "hero", 32, 32, "hero walking").params = {{"facing", f}, {"kind", "walk"}, {"frame", n}};
      }
      for (std::string_view kind : HERO_TOOL_KINDS) {
        for (int n = 0; n < HERO_TOOL_FRAMES; ++n) {
          add(hero_tool_art(f, kind, n), "hero", 32, 32, "hero " + std::string(kind)).params = {
              {"facing", f}, {"kind", kind}, {"frame", n}};
        }
      }
    }
    for (const Json& npc : json::get_arr(_content.section("npcs"), "npcs")) {
      const std::string id = json::get_str(npc, "id");
      for (std::string_view f : VILLAGER_FACINGS) {
        for (int n = 0; n < VILLAGER_FRAMES_SHIPPED; ++n) {
          add(villager_art(id, f, n), "villager", 32, 48, "villager " + id).params = {
              {"villager", id}, {"facing", f}, {"frame", n}};
        }
      }
    }
  }

  void items() {
    for (const Json& item : json::get_arr(_content.section("items"), "items")) {
      const std::string id = json::get_str(item, "id");
      ArtEntry& e = add(item_art(id), "item", 16, 16, "item " + id);
      e.params = {{"item", id}, {"category", json::get_str(item, "category")}};
      // An item that is the seed of a crop also carries that crop's id; others leave the key out.
      const Json& crop = _content.crop_by_seed(id);
      if (!crop.is_null() && !crop.empty()) e.params["crop"] = json::get_str(crop, "id");
    }
    add(std::string(SATCHEL_ART), "item", 16, 16, "bag button").params = {{"item", "satchel"}, {"category", "satchel"}};
  }

  void mine_art() {
    const Json& mine = _content.section("mine");
    for (const Json& motif : json::get_arr(mine, "motifs")) {
      const std::string band = json::get_str(motif, "band");
      for (int n = 0; n < MINE_MOTIFS; ++n) {
        add(mine_motif_art(band, n), "mine_motif", 64, 64, "motif on a " + band + " floor").params = {{"band", band},
                                                                                                       {"motif", n}};
      }
    }
    // Filled while walking the templates and read by the modifier loop afterwards, so the
    // templates must come first. region_from remembers which template set each size, for the error
    // text.
    std::map<std::string, std::pair<int, int>> region_of;  // orientation -> region size
    std::map<std::string, std::string> region_from;
    const Json& templates = json::get_obj(mine, "templates");
    for (auto it = templates.begin(); it != templates.end(); ++it) {
      const Json& lm = json::get_obj(it.value(), "macroLandmark");
      const Json& bbox = json::get_arr(lm, "bbox");
      const std::string key = json::get_str(lm, "assetKey");
      // Elements 2 and 3 are the width and height in tiles, each falling back to 1 when not usable
      // as a whole number. A bbox of [4, 6, 3, 2] gives a 96x64 picture.
      if (!key.empty() && bbox.size() == 4) {
        ArtEntry& e = add(mine_asset_file(key), "landmark", static_cast<int>(json::whole_or(bbox[2], 1)) * 32,
                          static_cast<int>(json::whole_or(bbox[3], 1)) * 32, "landmark of " + it.key());
        e.params = {{"key", key}};
      }
      const Json& scene = json::get_obj(it.value(), "modifierScene");
      const Json& region = json::get_arr(scene, "region");
      const std::string orientation = json::get_str(scene, "orientation");
      // Such a template adds no modifier scene size, though its landmark above is already listed.
      if (region.size() != 4 || orientation.empty()) continue;
      const std::pair<int, int> size{static_cast<int>(json::whole_or(region[2], 1)),
                                     static_cast<int>(json::whole_or(region[3], 1))};
      // One scene picture serves every template of an orientation, so their regions must agree in
      // size. The first size is kept for the pictures.
      auto [r, fresh] = region_of.try_emplace(orientation, size);
      if (fresh) {
        region_from[orientation] = it.key();
      } else if (r->second != size) {
        _errors.push_back(printf_text("modifier region %s is %dx%d on %s but %dx%d on %s", orientation.c_str(),
                                      r->second.first, r->second.second, region_from[orientation].c_str(), size.first,
                                      size.second, it.key().c_str()));
      }
    }
    for (const Json& mod : json::get_arr(mine, "modifiers")) {
      const std::string pattern = json::get_str(mod, "sceneAssetPattern");
      const std::string id = json::get_str(mod, "id");
      if (pattern.empty()) continue;
      // Each modifier needs one picture per known orientation and band: two orientations and three
      // bands would make six. If no template gave a region, none are requested.
      for (const auto& [orientation, size] : region_of) {
        for (std::string_view band : MINE_BANDS) {
          ArtEntry& e = add(modifier_scene_art(pattern, band, orientation), "modifier_scene", size.first * 32,
                            size.second * 32, "modifier " + id);
          e.params = {{"modifier", id}, {"band", band}, {"orientation", orientation},
                      {"features", json::get_obj(mod, "sceneFeatures")}};
          const Json& colour = json::at(json::get_obj(json::get_obj(mod, "sceneLight"), "bandColors"), band);
          // The light is added only for a band whose colour is an array; otherwise the key is
          // absent.
          if (colour.is_array()) e.params["light"] = colour;
        }
      }
    }
  }

  // These names are complete paths, hence the false that stops add() from putting them under the
  // art folder. The regions are passed on as x, y, width and height.
  void title() {
    add(std::string(TITLE_HERO), "title", TITLE_HERO_SIZE.w, TITLE_HERO_SIZE.h, "title screen", false).params = {
        {"mascot", {TITLE_MASCOT_REGION.x, TITLE_MASCOT_REGION.y, TITLE_MASCOT_REGION.w, TITLE_MASCOT_REGION.h}}};
    add(std::string(TITLE_BANNER), "title", 256, 160, "title screen", false).params = {
        {"wordmark", {TITLE_WORDMARK_REGION.x, TITLE_WORDMARK_REGION.y, TITLE_WORDMARK_REGION.w,
                      TITLE_WORDMARK_REGION.h}}};
  }

  const ContentDb& _content;
  // Keyed by full path; the ordering becomes the order of the finished catalog.
  std::map<std::string, ArtEntry> _entries;
  std::vector<std::string> _errors;
};

}  // namespace

// Binary search over the sorted entries. Returns null for an unknown path; otherwise the pointer
// refers into this catalog and lasts only as long as its vector is unchanged.
const ArtEntry* ArtCatalog::find(std::string_view path) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), path,
                             [](const ArtEntry& e, std::string_view p) { return e.path < p; });
  return it != entries.end() && it->path == path ? &*it : nullptr;
}

ArtCatalog build_art_catalog(const ContentDb& content) { return Builder(content).run(); }

Json art_entry_json(const ArtEntry& entry) {
  Json askers = Json::array();
  for (const std::string& a : entry.askers) askers.push_back(a);
  return Json{{"path", entry.path}, {"class", entry.cls}, {"w", entry.w}, {"h", entry.h}, {"params", entry.params},
              {"askers", askers}};
}

}  // namespace loamridge
