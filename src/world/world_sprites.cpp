/*
 * Turns the map and the game record into lists of sprite descriptions, and holds the two node
 * types that draw them. build_props covers the map's own decor and build_state_sprites what the
 * record adds; both resolve art through the context's callback and skip a sprite whose picture is
 * missing. decorate_prop_sprite then adds shadow, sway, panes and lights, which needs the file and
 * top-left corner to be set first. The pose and light functions depend only on their arguments, so
 * they can be called every frame without keeping state.
 */
#include "world/world_sprites.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "record/content_db.hpp"
#include "record/prop_footprints.hpp"
#include "record/rng.hpp"
#include "record/text_format.hpp"
#include "sim/farming.hpp"
#include "world/art_names.hpp"
#include "world/world.hpp"

namespace loamridge {

namespace {

// Without a record this yields a shared null value, so callers can chain lookups without testing
// for the record first.
const Json& rec(const SpriteContext& ctx, std::string_view key) {
  return ctx.record ? json::at(*ctx.record, key) : json::null_value();
}
const Json& run_of(const SpriteContext& ctx) { return rec(ctx, "run"); }
bool flag(const SpriteContext& ctx, std::string_view name) { return json::truthy(json::at(rec(ctx, "flags"), name)); }

bool is_tree(std::string_view prop) {
  return std::find(Surface::TREE_PROPS.begin(), Surface::TREE_PROPS.end(), prop) != Surface::TREE_PROPS.end();
}

// A tile from a record entry's x and y, only when both are whole numbers.
std::optional<TilePos> whole_tile(const Json& entry) {
  const auto x = json::strict_whole(json::at(entry, "x"));
  const auto y = json::strict_whole(json::at(entry, "y"));
  if (!x || !y) return std::nullopt;
  return TilePos{static_cast<int>(*x), static_cast<int>(*y)};
}

SpriteMarker marker(std::string text, Rect2 box, int size, std::string_view color) {
  return {std::move(text), box, size, hex(color)};
}
// The box is relative to the sprite's top-left corner. It runs from x -2 to 34, which centres the
// text on a 32-pixel tile, and from y -19 to 1, which puts it just above the art.
SpriteMarker mine_marker(std::string text, std::string_view color) { return marker(std::move(text), {-2, -19, 36, 20}, 16, color); }

// Art that lies on the ground. state sorts it by the top of its tile, so a body standing on that
// tile is drawn over it.
bool flat_art(std::string_view file) {
  return file.starts_with("prop.rug") || file.find("area_rug") != std::string_view::npos ||
         file.find("food_bowl") != std::string_view::npos;
}

// Collects the state layer's sprites in one vector. state and top_left return a pointer into that
// vector, and the next sprite added may move its storage, so finish with the pointer before adding
// another. The context is held by reference and must outlive the builder.
struct StateBuilder {
  const SpriteContext& ctx;
  std::vector<SpriteDesc> out;

  TexturePtr art(const std::string& file) const { return ctx.art ? ctx.art(file) : nullptr; }

  void decorate_if_prop(SpriteDesc& s, const Texture& t) {
    const std::string prop = ArtNames::prop_name_of_file(s.file);
    if (!prop.empty()) decorate_prop_sprite(s, prop, t, ctx);
  }

  // Stands the art on the bottom edge of its tile and lets it rise above. Art 48 high on row 5
  // gets top 6 * 32 - 48 = 144 and depth 192. Returns null when there is no picture, so callers
  // test the result before adding markers.
  SpriteDesc* state(TilePos tile, const std::string& file, std::string name = {}) {
    TexturePtr t = art(file);
    if (!t) return nullptr;
    SpriteDesc s;
    s.name = name.empty() ? printf_text("State_%s_%d_%d", file.c_str(), tile.x, tile.y) : std::move(name);
    s.file = file;
    const double h = t->height();
    s.top_left = {tile.x * 32.0, (tile.y + 1) * 32.0 - h};
    s.depth = flat_art(file) ? tile.y * 32 : (tile.y + 1) * 32;
    // Item icons skip decoration, so they get no shadow, sway or light. A 16-pixel icon on row 5
    // is drawn 32 high from y 160 to 192.
    if (file.starts_with("item.")) {
      // Doubled about the bottom-left, so the icon stands on its own tile.
      s.scale = 2.0;
      s.top_left.y = (tile.y + 1) * 32.0 - 2 * h;
    } else {
      // Decoration comes after the corner is set, because a tree's sway phase is computed from it.
      decorate_if_prop(s, *t);
    }
    out.push_back(std::move(s));
    return &out.back();
  }

  // Hangs the art from the top of its tile, so tall art reaches down over the rows below. Art 64
  // high on row 12 spans y 384 to 448 and sorts at 448, its bottom edge.
  SpriteDesc* top_left(TilePos tile, const std::string& file, std::string name) {
    TexturePtr t = art(file);
    if (!t) return nullptr;
    SpriteDesc s;
    s.name = std::move(name);
    s.file = file;
    s.top_left = {tile.x * 32.0, tile.y * 32.0};
    s.depth = tile.y * 32 + t->height();
    decorate_if_prop(s, *t);
    out.push_back(std::move(s));
    return &out.back();
  }

  // Draws the plot of the current map: the farm's own crops, or the greenhouse's, which are nested
  // one level deeper. Other maps have no plot and return early. Keys that do not parse as a tile
  // and entries that are not objects are skipped.
  void crops() {
    const Json& farm = rec(ctx, "farm");
    const Json* plot = nullptr;
    if (ctx.map_id == "greenhouse") plot = &json::get_obj(json::get_obj(farm, "greenhouse"), "crops");
    if (ctx.map_id == "farm") plot = &json::get_obj(farm, "crops");
    if (!plot) return;
    for (const auto& [key, crop] : plot->items()) {
      const auto tile = parse_tile_key(key);
      if (!tile || !crop.is_object()) continue;
      const std::string file = ArtNames::crop_art(json::get_str(crop, "id"), static_cast<int>(json::get_int(crop, "stage")));
      TexturePtr t = art(file);
      if (!t) continue;
      SpriteDesc s;
      s.name = printf_text("Crop_%d_%d", tile->x, tile->y);
      s.file = file;
      s.top_left = {tile->x * 32.0, (tile->y + 1) * 32.0 - t->height()};
      // One more than the tile's bottom edge, so a crop sorts in front of a standing state sprite
      // on the same tile.
      s.depth = (tile->y + 1) * 32 + 1;
      // Maturity is judged from the content tables, so without content no crop gets the mark.
      if (ctx.content && Farming::crop_is_mature(*ctx.content, crop)) s.markers.push_back(marker("!", {-2, -17, 36, 18}, 16, "#f7c95e"));
      out.push_back(std::move(s));
    }
  }

  // Draws unlocked buildings, the trophy, placed objects and machines, in that order. It
  // dereferences the record without a test and relies on build_state_sprites having returned early
  // when there is none.
  void farm() {
    const Json* record = ctx.record;
    for (const FarmBuilding& b : DYNAMIC_BUILDINGS) {
      if (!building_unlocked(b.flag, record)) continue;
      const MapAnchor* anchor = ctx.map->find_anchor(b.anchor);
      if (!anchor) continue;
      top_left({static_cast<int>(anchor->x), static_cast<int>(anchor->y)}, ArtNames::building_art(b.flag),
               printf_text("Building_%.*s", static_cast<int>(b.flag.size()), b.flag.data()));
    }
    if (flag(ctx, "shelter_finale")) top_left({6, 12}, std::string(ArtNames::TROPHY_ART), "GoldenBoneTrophy");
    for (const auto& [key, object] : json::get_obj(rec(ctx, "farm"), "placed").items()) {
      const auto tile = parse_tile_key(key);
      if (!tile) continue;
      const std::string type = json::get_str(object, "type");
      // A fence's picture depends on its neighbours, so it is chosen by tile; other types map
      // straight to a file.
      const std::string file = type == "fence" ? ArtNames::prop_art(fence_asset_for(ctx, *tile)) : ArtNames::placed_object_art(type);
      state(*tile, file);
    }
    for (const auto& [key, machine] : json::get_obj(*record, "machines").items()) {
      const auto tile = parse_tile_key(key);
      if (!tile) continue;
      SpriteDesc* s = state(*tile, ArtNames::machine_art(json::get_str(machine, "type")));
      if (!s) continue;
      const Json& item = json::at(machine, "item_id");
      // A null item means nothing is in the machine, so no marker is added. With an item,
      // ticks_left at or below zero, or absent, shows "!", and a positive count shows the dots.
      if (item.is_null()) continue;
      const bool done = json::get_num(machine, "ticks_left", 0.0) <= 0;
      s->markers.push_back(marker(done ? "!" : "•••", {-4, -18, 40, 18}, 15, done ? "#f7c95e" : "#f7e7ce"));
    }
  }

  void minecart() {
    for (const MinecartStop& stop : MINECART_STOPS) {
      if (stop.map_id != ctx.map_id || !minecart_stop_unlocked(stop.map_id, *ctx.record)) continue;
      state({stop.x, stop.y}, std::string(ArtNames::MINECART_ART));
    }
  }

  // Counts wings by adding the truth value of each, 0 or 1.
  int wings_done() const {
    int n = 0;
    for (const auto wing : ArtNames::SHELTER_WINGS) n += json::truthy(json::at(rec(ctx, "wings"), wing));
    return n;
  }

  // Shows one pup for each finished wing, placed relative to the yard anchor. The cap at PUP_COUNT
  // limits the index used for both the spots and the pictures. Without the anchor nothing is
  // drawn, the renovated yard's plants included.
  void town() {
    const MapAnchor* yard = ctx.map->find_anchor("shelter_yard");
    if (!yard) return;
    const TilePos at{static_cast<int>(yard->x), static_cast<int>(yard->y)};
    const int n = std::min(wings_done(), ArtNames::PUP_COUNT);
    for (int i = 0; i < n; ++i) {
      const auto spot = ArtNames::TOWN_YARD_PUP_SPOTS[static_cast<std::size_t>(i)];
      state({at.x + spot.x, at.y + spot.y}, ArtNames::pup_art(i));
    }
    if (flag(ctx, "renov_yard")) {
      state({at.x - 1, at.y}, std::string(ArtNames::YARD_FLOWER_ART));
      state({at.x + 2, at.y}, std::string(ArtNames::YARD_BUSH_ART));
    }
  }

  // Places the decor of finished wings, then the renovation pieces, then the kitchen light. Each
  // decor row says whether its art hangs from the tile's top or stands on its bottom.
  void shelter() {
    const bool finale = flag(ctx, "shelter_finale");
    for (const auto wing : ArtNames::SHELTER_WINGS) {
      if (!json::truthy(json::at(rec(ctx, "wings"), wing))) continue;
      for (const auto& d : ArtNames::SHELTER_WING_DECOR) {
        if (d.wing != wing) continue;
        // Once the finale flag is set, this one pup is left out while the rest of its wing's decor
        // stays.
        if (finale && d.file == "prop.pup.3.png") continue;
        if (d.top_left) {
          top_left({d.x, d.y}, std::string(d.file), printf_text("Shelter_%.*s", static_cast<int>(wing.size()), wing.data()));
        } else {
          state({d.x, d.y}, std::string(d.file));
        }
      }
    }
    if (flag(ctx, "renov_kennels")) {
      state({5, 4}, std::string(ArtNames::KENNEL_BED_ART));
      state({12, 9}, std::string(ArtNames::KENNEL_BED_ART));
    }
    if (flag(ctx, "renov_medical")) {
      state({5, 8}, std::string(ArtNames::MEDICAL_SHELF_ART));
      state({11, 4}, std::string(ArtNames::MEDICAL_PLANT_ART));
    }
    const MapAnchor* kitchen = ctx.map->find_anchor("kitchen");
    if (json::truthy(json::at(rec(ctx, "wings"), "hearth")) && kitchen) {
      // This description has no file, which tells mirror to make a light with no sprite, so its
      // centre is in map pixels. The anchor is floored to its tile and moved to the middle: tile
      // 7, 3 gives 240, 112.
      SpriteDesc s;
      s.name = "RestoredKitchenLight";
      SpriteLight l;
      l.name = "RestoredKitchenLight";
      l.kind = LightKind::state;
      l.center = {(std::floor(kitchen->x) + 0.5) * 32, (std::floor(kitchen->y) + 0.5) * 32};
      l.reach = {30, 30};
      l.energy = 0.82;
      l.color = hex("#ffd08a");
      s.lights.push_back(l);
      out.push_back(std::move(s));
    }
  }

  // Shows hens in list order up to MAX_HENS_SHOWN, which also bounds the index into the spots. The
  // id stored on the sprite is how the frame update recognises a hen.
  void hens() {
    const Json& list = json::get_arr(rec(ctx, "animals"), "hens");
    for (std::size_t i = 0; i < list.size() && i < static_cast<std::size_t>(ArtNames::MAX_HENS_SHOWN); ++i) {
      const auto spot = ArtNames::COOP_HEN_SPOTS[i];
      const std::string id = json::as_text(json::at(list[i], "id"));
      SpriteDesc* s = state({spot.x, spot.y}, ArtNames::hen_art(static_cast<int>(i % 4)), "Hen_" + id);
      if (!s) continue;
      s->hen_id = id;
      // Each hen starts 1.7 radians after the one before, so they do not move in step.
      s->hen_phase = 1.7 * static_cast<double>(i);
    }
  }

  // Handles two flows, and both stop drawing once the session is resolved. timedPickup shows a
  // ball per slot after it has started; race shows just the next flag.
  void festival() {
    const Json& session = json::at(run_of(ctx), "festival");
    if (!session.is_object()) return;
    const std::string flow = json::get_str(session, "flow");
    const bool resolved = json::truthy(json::at(session, "resolved"));
    if (flow == "timedPickup" && json::truthy(json::at(session, "started")) && !resolved) {
      const Json& slots = json::get_arr(session, "ball_slots");
      for (std::size_t i = 0; i < slots.size(); ++i) {
        const auto tile = whole_tile(slots[i]);
        if (!tile) continue;  // a slot that is not on a tile is not drawn in the corner
        // Names use the slot's index, so a skipped slot leaves a gap in the numbers and the other
        // balls keep their names.
        state(*tile, std::string(ArtNames::TENNISBALL_ART), printf_text("FestivalBall_%02d", static_cast<int>(i)));
      }
    } else if (flow == "race" && !resolved && ctx.content) {
      const std::string id = json::get_str(session, "id");
      const Json* row = nullptr;
      for (const Json& f : json::get_arr(ctx.content->section("festivals"), "festivals"))
        if (json::get_str(f, "id") == id) row = &f;
      if (!row) return;
      const Json& flags = json::get_arr(json::get_obj(*row, "params"), "flags");
      const std::int64_t next = json::whole_or(json::at(session, "next"), 0);
      // The index must be in range before it is used. With three flags, next equal to 3 means none
      // remain and nothing is drawn.
      if (next < 0 || next >= static_cast<std::int64_t>(flags.size())) return;
      const MapAnchor* anchor = ctx.map->find_anchor(json::as_text(flags[static_cast<std::size_t>(next)]));
      if (!anchor) return;
      if (SpriteDesc* s = state({static_cast<int>(anchor->x), static_cast<int>(anchor->y)},
                                std::string(ArtNames::FESTIVAL_FLAG_ART), "FestivalNextFlag"))
        s->markers.push_back(mine_marker("NEXT", "#ffd25f"));
    }
  }

  // Draws the unbroken rocks of the current quarry run, each in the art of its own band. A rock
  // without a whole-number tile is skipped.
  void quarry() {
    const Json& q = json::at(run_of(ctx), "quarry");
    if (!q.is_object()) return;
    for (const Json& rock : json::get_arr(q, "rocks")) {
      if (json::truthy(json::at(rock, "broken"))) continue;
      const auto tile = whole_tile(rock);
      if (!tile) continue;
      state(*tile, ArtNames::quarry_rock_art(json::get_str(rock, "band")));
    }
  }

  void forage() {
    for (const Json& spawn : json::get_arr(rec(ctx, "forage"), "spawns")) {
      std::string map = json::get_str(spawn, "map");
      // Spawns recorded under "creek" are drawn on the forest map, so the rename has to come
      // before the comparison.
      if (map == "creek") map = "forest";
      if (map != ctx.map_id) continue;
      const auto tile = whole_tile(spawn);
      if (!tile) continue;
      state(*tile, ArtNames::forage_art(json::get_str(spawn, "id")));
    }
  }

  // Draws a mine run in a fixed order: rocks, hazards, exit, elevator, chest, event, and last the
  // ladder. The band is read once from the run and used for all its rocks, unlike the quarry,
  // where each rock names its own.
  void mine_floor() {
    const Json& run = json::at(run_of(ctx), "mine");
    if (!run.is_object()) return;
    const std::string band = json::get_str(run, "band");
    const Json& hazards = json::get_arr(run, "hazards");
    for (const Json& rock : json::get_arr(run, "rocks")) {
      if (json::truthy(json::at(rock, "broken"))) continue;
      const auto tile = whole_tile(rock);
      if (!tile) continue;
      const Json& ore = json::at(rock, "ore_node");
      std::string file;
      bool plain = false;
      if (ore.is_string() && !ore.get<std::string>().empty()) {
        bool targeted = false;
        for (const Json& h : hazards)
          targeted |= json::get_str(h, "type") == "rockfall" && json::at(h, "target_rock_idx") == json::at(rock, "idx") &&
                      !json::at(rock, "idx").is_null();
        file = ArtNames::orenode_art(band, json::truthy(json::at(rock, "tempered")), targeted);
      }
      // Reached by rocks without ore, and also when no ore picture name came back. The hash modulo
      // 3 plus 1 picks picture 1, 2 or 3 from the tile.
      if (file.empty()) {
        plain = true;
        file = ArtNames::mine_rock_art(band, 1 + static_cast<int>(World::_hash_m32(tile->x, tile->y, 41) % 3u));
      }
      SpriteDesc* s = state(*tile, file);
      if (!s) continue;
      // Factors above 1 brighten plain rock, while ore nodes keep their own colours.
      if (plain) s->modulate = Color(1.22f, 1.18f, 1.12f, 1.0f);
      if (json::get_num(rock, "hits_taken", 0.0) > 0) s->markers.push_back(mine_marker("╱", "#f7e7ce"));
    }
    for (const Json& h : hazards) {
      const auto tile = whole_tile(h);
      if (!tile) continue;
      SpriteDesc* s = state(*tile, ArtNames::hazard_art(json::get_str(h, "type")));
      if (s && json::get_str(h, "phase") == "telegraph") s->markers.push_back(mine_marker("!", "#ffb24a"));
    }
    // An exit that is missing or empty gives way to the run's "up" entry.
    const Json& exit = json::get_obj(run, "exit").empty() ? json::at(run, "up") : json::at(run, "exit");
    const auto exit_tile = whole_tile(exit);
    if (exit_tile) {
      if (SpriteDesc* s = state(*exit_tile, std::string(ArtNames::LADDER_ART))) s->markers.push_back(mine_marker("▲", "#f0d48a"));
    }
    const auto entry = whole_tile(json::at(run, "entry"));
    if (json::truthy(json::at(run, "elevator")) && entry) {
      // The elevator stands in the entry's column unless the exit lies to the right, when it moves
      // one column left. Entry 5 with exit 8 gives column 4; entry 5 with exit 2 gives 5. Without
      // an exit, -99 makes the comparison fail for any ordinary column, so it stays at 5.
      const int exit_x = exit_tile ? exit_tile->x : -99;
      const int column = exit_x > entry->x ? entry->x - 1 : entry->x;
      top_left({column, entry->y - 1}, std::string(ArtNames::ELEVATOR_ART), "MineCheckpointElevator");
    }
    if (const auto chest = whole_tile(json::at(run, "chest")); chest && !flag(ctx, "mine_chest_opened"))
      state(*chest, std::string(ArtNames::CRATE_ART));
    const Json& event = json::at(run, "event");
    if (const auto at = whole_tile(event)) {
      // A claimed event stays in place but is drawn faded.
      if (SpriteDesc* s = state(*at, ArtNames::deep_event_art(json::get_str(event, "type"))))
        if (json::truthy(json::at(event, "claimed"))) s->opacity = 0.48;
    }
    if (const auto ladder = whole_tile(json::at(run, "ladder_at"))) state(*ladder, std::string(ArtNames::LADDER_ART));
  }
};

}  // namespace

// Tests the four side neighbours and passes them on in the order north, east, south, west.
// Diagonal fences do not count.
int fence_neighbor_mask(TilePos tile, const std::vector<MapDecor>& decor) {
  auto fence_at = [&](int x, int y) {
    for (const MapDecor& d : decor)
      if (d.prop == "fence" && d.x == x && d.y == y) return true;
    return false;
  };
  return ArtNames::fence_mask(fence_at(tile.x, tile.y - 1), fence_at(tile.x + 1, tile.y), fence_at(tile.x, tile.y + 1),
                              fence_at(tile.x - 1, tile.y));
}

bool north_wall_shelf_needs_lift(std::string_view prop, int tile_y) {
  return tile_y <= 1 && ArtNames::is_north_wall_shelf(prop);
}

// Gathers the map's own fences and, on the farm, those the player has placed, so the two kinds
// join up. Map coordinates are clamped to 0 just as build_props clamps them, which keeps a fence
// and its neighbours on the same grid.
std::string fence_asset_for(const SpriteContext& ctx, TilePos tile) {
  // Gone rows stay in the set: a felled neighbour does not change the fence's shape today.
  std::vector<MapDecor> fences;
  for (const MapDecor& d : ctx.map->decor)
    if (d.prop == "fence") fences.push_back({"fence", std::max(0, d.x), std::max(0, d.y)});
  if (ctx.map_id == "farm" && ctx.record) {
    for (const auto& [key, object] : json::get_obj(json::at(*ctx.record, "farm"), "placed").items()) {
      const auto t = parse_tile_key(key);
      if (t && json::get_str(object, "type") == "fence") fences.push_back({"fence", t->x, t->y});
    }
  }
  const int mask = fence_neighbor_mask(tile, fences);
  // The callback reports whether a picture exists, so the name can be chosen with the available
  // art in mind.
  return ArtNames::fence_asset_name(mask, [&](const std::string& file) { return ctx.art && ctx.art(file) != nullptr; });
}

// Fills in what follows from the kind of prop. The corner and file must already be set: the first
// seeds the sway, the second goes to the window scan. Positions written here are in the art's own
// pixels, counted from its top-left corner.
void decorate_prop_sprite(SpriteDesc& s, std::string_view prop, const Texture& art, const SpriteContext& ctx) {
  const double w = art.width();
  const double h = art.height();
  if (!ArtNames::is_flat_prop(prop) && !prop.starts_with("flower") && prop != "lilypad") {
    s.shadow = true;
    s.shadow_center = {w / 2, h - 3};
    // The ellipse follows the art's width within limits. Art 64 wide gets radii of 15.36 and about
    // 3.4; art 10 wide is held at the minimums, 5 and 2.
    s.shadow_rx = std::clamp(w * 0.24, 5.0, 28.0);
    s.shadow_ry = std::clamp(s.shadow_rx * 0.22, 2.0, 7.0);
  }
  if (is_tree(prop)) {
    s.sway = true;
    const long long px = static_cast<long long>(std::floor(s.top_left.x));
    const long long py = static_cast<long long>(std::floor(s.top_left.y));
    // Mixing the prop's name with its position gives neighbouring trees different phases, yet a
    // tree gets the same one at each rebuild. The last two digits divided by 17 give 0 to about
    // 5.8, a little under a full turn; a sum of 1234 gives 2.0.
    const long long sum = static_cast<long long>(hash_string(prop)) + 3 * px + 7 * py;
    s.sway_phase = static_cast<double>(std::llabs(sum) % 100) / 17.0;
  }
  if (ArtNames::is_facade_building(prop)) {
    // Facade buildings leave the function inside this branch, with or without windows, so they
    // never get a lamp light as well.
    if (!ctx.windows) return;
    const std::vector<Rect2> windows = ctx.windows(std::string(prop), s.file, art);
    if (windows.empty()) return;
    // One light serves the whole facade, centred on the box around all its windows, while each
    // window keeps its own pane. A box 60 wide and 30 high reaches 81; one 80 wide would reach 108
    // and is held at 96.
    Rect2 box = windows.front();
    for (const Rect2& r : windows) box = box.merged(r);
    s.panes = windows;
    SpriteLight l;
    l.name = "WindowLight";
    l.kind = LightKind::window;
    l.center = box.center();
    const double reach = std::clamp(1.35 * std::max(box.w, box.h), 48.0, 96.0);
    l.reach = {reach, reach};
    l.energy = 0.68;
    l.color = hex("#ffd096");
    s.lights.push_back(l);
    return;
  }
  if (const int radius = ArtNames::light_prop_radius(prop); radius > 0) {
    SpriteLight l;
    l.name = "LampLight";
    l.kind = LightKind::lamp;
    l.center = {w / 2, h / 2};
    l.reach = {static_cast<double>(radius), static_cast<double>(radius)};
    l.energy = 0.72;
    l.color = hex("#ffd08a");
    s.lights.push_back(l);
  }
}

namespace {

ArtNames::PropArtContext prop_art_context(const SpriteContext& ctx, const std::string& season) {
  const Json* record = ctx.record;
  ArtNames::PropArtContext art_ctx;
  art_ctx.map_id = ctx.map_id;
  art_ctx.has_record = record != nullptr;
  art_ctx.season = season;
  art_ctx.shelter_finale = record && json::truthy(json::at(json::at(*record, "flags"), "shelter_finale"));
  art_ctx.first_watered_crop = record && json::truthy(json::at(json::at(*record, "flags"), "first_watered_crop"));
  return art_ctx;
}

}  // namespace

// Lists each picture once, in decor order, for loading ahead. It does not apply the gone, winter
// or mine plan tests of build_props, so it may name pictures that end up undrawn.
std::vector<std::string> decor_art_files(const SpriteContext& ctx) {
  std::vector<std::string> files;
  if (!ctx.map) return files;
  const std::string season = ctx.record ? json::get_str(*ctx.record, "season") : "";
  const ArtNames::PropArtContext art_ctx = prop_art_context(ctx, season);
  for (const MapDecor& row : ctx.map->decor) {
    if (row.prop == "fence") continue;  // its picture hangs on its neighbours' art
    std::string file = ArtNames::prop_art(ArtNames::prop_asset_name(row.prop, art_ctx));
    if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(std::move(file));
  }
  return files;
}

// Walks the parsed decor and the map's raw JSON rows by the same index, so a row that is not an
// object can be skipped. Rows that have been cleared, are hidden by the mine plan or are hidden in
// winter are dropped before their art is requested.
std::vector<SpriteDesc> build_props(const SpriteContext& ctx) {
  std::vector<SpriteDesc> out;
  if (!ctx.map) return out;
  const Json* record = ctx.record;
  const std::string season = record ? json::get_str(*record, "season") : "";
  const Json& gone = record ? json::get_obj(json::get_obj(json::at(*record, "run"), "surface"), "gone") : json::empty_object();
  const ArtNames::PropArtContext art_ctx = prop_art_context(ctx, season);
  const Json& rows = json::get_arr(ctx.map->json(), "decor");
  const bool upgraded_bed = record && json::truthy(json::at(json::at(*record, "upgrades"), "bed"));
  for (std::size_t i = 0; i < ctx.map->decor.size(); ++i) {
    if (i < rows.size() && !rows[i].is_object()) continue;
    const MapDecor& row = ctx.map->decor[i];
    // A row without coordinates is drawn at 0, though the clearing rules keep -1 for it.
    const TilePos tile{std::max(0, row.x), std::max(0, row.y)};
    // Cleared decor is recorded by map and row index, such as "farm:12". Reordering a map's decor
    // list would therefore hide the wrong rows in a record that already has entries.
    if (record && json::truthy(json::at(gone, printf_text("%.*s:%zu", static_cast<int>(ctx.map_id.size()), ctx.map_id.data(), i))))
      continue;
    if (ctx.plan && !mine_decor_anchor_visible(*ctx.plan, {row.prop, tile.x, tile.y})) continue;
    if (record && season == "winter" && ArtNames::hidden_in_winter(row.prop)) continue;
    const std::string asset = row.prop == "fence" ? fence_asset_for(ctx, tile) : ArtNames::prop_asset_name(row.prop, art_ctx);
    const std::string file = ArtNames::prop_art(asset);
    TexturePtr t = ctx.art ? ctx.art(file) : nullptr;
    if (!t) continue;
    SpriteDesc s;
    s.name = printf_text("Prop_%s_%d_%d", row.prop.c_str(), tile.x, tile.y);
    s.file = file;
    s.top_left = {tile.x * 32.0, tile.y * 32.0};
    // Depth decides what covers what. Flat props sort at their tile's top, low ones 4 above that,
    // and the rest at the art's bottom edge but never above the tile's own. On row 3, art 16 high
    // gives max(112, 128) = 128, and art 96 high gives 192.
    if (ArtNames::is_flat_prop(row.prop)) {
      s.depth = tile.y * 32;
    } else if (ArtNames::is_low_prop(row.prop)) {
      s.depth = tile.y * 32 + 4;
    } else {
      s.depth = std::max(tile.y * 32 + t->height(), (tile.y + 1) * 32);
    }
    // A shelf on row 0 or 1 is raised to at least 96, the bottom edge of row 2, so it sorts no
    // lower than a standing object on that row.
    if (north_wall_shelf_needs_lift(row.prop, tile.y)) s.depth = std::max(s.depth, 96);
    if (row.prop == "bed" && ctx.map_id == "farmhouse" && upgraded_bed) s.modulate = hex("#ffd98a");
    decorate_prop_sprite(s, row.prop, *t, ctx);
    out.push_back(std::move(s));
  }
  return out;
}

// Needs both a record and a map, and the builder's methods count on that. The calls run in a fixed
// order, which becomes the order of the layer's children. Minecart stops and forage are tried on
// every map because they compare the map id themselves.
std::vector<SpriteDesc> build_state_sprites(const SpriteContext& ctx) {
  if (!ctx.record || !ctx.map) return {};
  StateBuilder b{ctx, {}};
  b.crops();
  if (ctx.map_id == "farm") b.farm();
  b.minecart();
  if (ctx.map_id == "town") b.town();
  if (ctx.map_id == "shelter") b.shelter();
  if (ctx.map_id == "coop") b.hens();
  if (ctx.map_id == "plaza") b.festival();
  if (ctx.map_id == "mine") b.quarry();
  b.forage();
  if (is_mine_floor(ctx.map_id)) b.mine_floor();
  // A member of a local object is not moved automatically on return, so without std::move the
  // whole vector would be copied.
  return std::move(b.out);
}

// Finds windows by flood fill: marks the pixels whose colour is one of the prop's glass colours,
// gathers touching ones into groups, and keeps groups that fill enough of their bounding box. A
// prop without glass colours, or an absent or empty image, gives an empty list.
std::vector<Rect2> facade_glass_regions(const Image* image, std::string_view prop) {
  const auto glass = ArtNames::facade_glass(prop);
  if (glass.empty() || !image || image->empty()) return {};
  const int w = image->width;
  const int h = image->height;
  // The loop below reads four bytes per pixel, so a buffer shorter than width times height times 4
  // is turned away first.
  if (image->rgba.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) return {};
  std::vector<char> is_glass(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  for (int i = 0; i < w * h; ++i) {
    const std::uint8_t* p = &image->rgba[static_cast<std::size_t>(i) * 4];
    // Packs red, green and blue into one number, so 255, 208, 150 becomes 0xffd096. Alpha is
    // ignored, and the match must be exact.
    const std::uint32_t rgb = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    is_glass[static_cast<std::size_t>(i)] = std::find(glass.begin(), glass.end(), rgb) != glass.end();
  }
  const double fill = ArtNames::facade_fill_threshold(prop);
  std::vector<char> seen(is_glass.size(), 0);
  std::vector<Rect2> windows;
  std::vector<int> stack;
  for (int start = 0; start < w * h; ++start) {
    if (!is_glass[static_cast<std::size_t>(start)] || seen[static_cast<std::size_t>(start)]) continue;
    // The bounds start inside out, so the first pixel sets all four of them.
    int count = 0, x0 = w, y0 = h, x1 = -1, y1 = -1;
    stack.assign(1, start);
    seen[static_cast<std::size_t>(start)] = 1;
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      const int x = i % w, y = i / w;
      ++count;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      // Only side neighbours join a group, so panes that touch at a corner stay separate.
      const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& n : next) {
        if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
        const int j = n[1] * w + n[0];
        if (!is_glass[static_cast<std::size_t>(j)] || seen[static_cast<std::size_t>(j)]) continue;
        // Marked when pushed rather than when popped, so a pixel reached from two sides is not
        // stacked and counted twice.
        seen[static_cast<std::size_t>(j)] = 1;
        stack.push_back(j);
      }
    }
    const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
    // Drops specks and ragged shapes: a group needs four pixels, two in each direction, and enough
    // of its box filled. For example, 45 pixels in a 10 by 6 box give 0.75, which is compared with
    // the prop's threshold.
    if (count >= 4 && bw >= 2 && bh >= 2 && static_cast<double>(count) / (bw * bh) >= fill)
      windows.push_back({static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(bw), static_cast<double>(bh)});
  }
  // Orders windows from top to bottom, then left to right. mirror numbers the pane nodes in this
  // order.
  std::stable_sort(windows.begin(), windows.end(), [](const Rect2& a, const Rect2& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  return windows;
}

// Steps through four frames at four per unit of t: t = 1.3 gives floor(5.2) = 5, so frame 1. The
// offset swings 5 pixels sideways and 1.5 up and down, at twice the rate. Reduced motion returns
// the default pose.
HenPose hen_pose(double t, double phase, bool reduced_motion) {
  if (reduced_motion) return {};
  HenPose p;
  p.frame = static_cast<int>(std::floor(4 * t)) % 4;
  // The remainder of a negative number is negative in C++, so a negative t needs this to bring the
  // frame back to 0 to 3.
  if (p.frame < 0) p.frame += 4;
  p.offset = {5 * std::sin(1.7 * t + phase), 1.5 * std::sin(3.4 * t + phase)};
  return p;
}

// Moves sideways by at most 1.2 pixels and never vertically, so a tree's depth need not change as
// it sways.
Vec2 sway_offset(double t, double phase, bool reduced_motion) {
  if (reduced_motion) return {};
  return {1.2 * std::sin(0.9 * t + phase), 0};
}

// Caves are lit at any hour; elsewhere lights are on from 1080 and until just before 420. A record
// without a time counts as 360, which is lit. No record means off.
bool ordinary_light_on(const Json* record, std::string_view map_id) {
  if (!record) return false;
  if (map_group(map_id) == MapGroup::cave) return true;
  const double time = json::get_num(json::at(*record, "run"), "time_min", 360);
  return time >= 1080 || time < 420;
}

// Shorter than the hours of ordinary lights, and with no exception for caves: on from 1140 and up
// to 360 inclusive. At 400, lamps are still on but windows are dark.
bool window_light_on(const Json* record) {
  if (!record) return false;
  const double time = json::get_num(json::at(*record, "run"), "time_min", 360);
  return time >= 1140 || time <= 360;
}

// Keeps the starting corner in rest, from which sway and hen movement are measured. Opacity goes
// on the node, while the description's tint is applied when the texture is drawn.
WorldSprite::WorldSprite(const SpriteDesc& d, TexturePtr art) : Sprite(d.name), desc(d), rest(d.top_left) {
  texture = std::move(art);
  centered = false;
  set_position(d.top_left);
  set_z_index(d.depth);
  set_modulate(Color(1, 1, 1, static_cast<float>(d.opacity)));
}

// Draws the shadow first, then the art, then the markers, so each covers the one before.
void WorldSprite::draw(Canvas& canvas) {
  // Whole pixels on screen; the node keeps the exact position for queries.
  const Vec2 exact = canvas.origin();
  canvas.set_origin(exact.rounded());
  if (desc.shadow) {
    // Twelve points around the ellipse, 30 degrees apart, stand in for a smooth outline.
    std::vector<Vec2> points;
    for (int i = 0; i < 12; ++i) {
      const double a = i * 2 * 3.14159265358979323846 / 12;
      points.push_back({desc.shadow_center.x + desc.shadow_rx * std::cos(a), desc.shadow_center.y + desc.shadow_ry * std::sin(a)});
    }
    canvas.draw_polygon(points, Color(0.1f, 0.08f, 0.09f, 0.24f));
  }
  if (texture) {
    // Scaling grows the art right and down from the corner; state has already raised the corner of
    // doubled icons to allow for it.
    canvas.draw_texture(*texture, {0, 0, texture->width() * desc.scale, texture->height() * desc.scale}, {}, desc.modulate);
  }
  for (const SpriteMarker& m : desc.markers) {
    TextStyle style;
    style.size = m.size;
    style.align = HAlign::center;
    style.width = m.box.w;
    const FontMetrics fm = canvas.font_metrics("", m.size);
    // Centres the text vertically in its box. For a box at y -19 and 20 high, with ascent 12 and
    // descent 4, the baseline is -19 + 14 = -5.
    const double baseline = m.box.y + (m.box.h + fm.ascent - fm.descent) / 2;
    style.color = hex("#2c2320");
    // The dark copy goes one pixel right and down and must be drawn first, so that the coloured
    // text lies over it as a drop shadow.
    canvas.draw_text({m.box.x + 1, baseline + 1}, m.text, style);
    style.color = m.color;
    canvas.draw_text({m.box.x, baseline}, m.text, style);
  }
  // Puts back the exact origin, since it was changed above just for this sprite's own drawing.
  canvas.set_origin(exact);
}

// Lays a translucent warm colour over the glass, so the art still shows through. The rectangle is
// in the building's own pixels, as found by the window scan.
void WindowPane::draw(Canvas& canvas) {
  canvas.draw_rect(rect, Color(1.0f, 208.0f / 255, 150.0f / 255, 0.62f));
}

}  // namespace loamridge
