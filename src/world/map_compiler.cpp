/*
 * Compiles text map sources into JSON maps and builds the output files for a whole source
 * directory. compile first reads the lines into lists; once the grid's size is known it checks
 * positions, settles which tiles are closed and derives the corner cells used for drawing. Closed
 * tiles are decided in layers, each overriding the one before: legend, props, solid and open
 * areas, warps. Errors are gathered and stop the work only between phases, so one run can report
 * several. compile_dir takes the ids from index.txt and carries on past a map that fails.
 */
#include "world/map_compiler.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <set>
#include <sstream>

#include "record/text_format.hpp"
#include "sim/surface.hpp"
#include "record/map_data.hpp"

namespace loamridge::MapCompiler {

namespace {

// Drawing order of terrains in a transition: the lower one is the base of the set name,
// the higher one the quadrants of its corner mask ("grass_water", "stone_wall").
constexpr std::array<std::string_view, 6> TERRAIN_ORDER = {"grass", "dirt", "wood", "stone", "water", "wall"};

// The rank is the position in TERRAIN_ORDER, so reordering that table changes the set names and
// masks of compiled maps. -1 marks an unknown terrain, which compile reports.
int terrain_rank(std::string_view t) {
  for (std::size_t i = 0; i < TERRAIN_ORDER.size(); ++i) {
    if (TERRAIN_ORDER[i] == t) return static_cast<int>(i);
  }
  return -1;
}

// Which tiles of a prop are closed: none, its origin tile (own), its lowest row (bottom) or its
// whole rectangle (full). The two foot shapes carry no geometry of their own here; for clearable
// props prop_solid_area asks Surface instead.
enum class Shape { none, own, tree_foot, pine_foot, bottom, full };

// w and h are in tiles and extend right and down from the position given in the source, which is
// the prop's top left tile.
struct PropShape {
  std::string_view prop;
  int w;
  int h;
  Shape solid;
};

// Every prop a source may name, with the size it is drawn at and the tiles it closes.
// Clearable props follow the clearing rules' blocking tiles exactly.
constexpr PropShape PROP_SHAPES[] = {
    // clearable
    {"tree1", 3, 4, Shape::tree_foot}, {"tree2", 3, 4, Shape::tree_foot}, {"tree3", 3, 4, Shape::tree_foot},
    {"hero_oak", 3, 4, Shape::tree_foot}, {"oak", 3, 4, Shape::tree_foot}, {"maple", 3, 4, Shape::tree_foot},
    {"birch", 3, 4, Shape::tree_foot}, {"blossom", 3, 4, Shape::tree_foot}, {"pine", 2, 2, Shape::pine_foot},
    {"boulder", 2, 2, Shape::full}, {"rock1", 1, 1, Shape::own}, {"rock2", 1, 1, Shape::own},
    {"shore_rock", 1, 1, Shape::own}, {"stump", 1, 1, Shape::own},
    // facades
    {"farmhouse", 6, 4, Shape::full}, {"store", 6, 4, Shape::full}, {"smithy", 5, 4, Shape::full},
    {"carpenter", 5, 4, Shape::full}, {"shelter", 8, 4, Shape::full}, {"house1", 4, 3, Shape::full},
    {"house2", 4, 3, Shape::full}, {"house3", 4, 3, Shape::full}, {"cottage", 4, 3, Shape::full},
    {"cottage_stone", 4, 3, Shape::full}, {"salty_houseboat", 5, 3, Shape::full},
    // yard and street
    {"shipping_bin", 2, 1, Shape::full}, {"well", 2, 2, Shape::full}, {"bowl_fountain", 2, 2, Shape::full},
    {"sign", 1, 2, Shape::bottom}, {"fence", 1, 1, Shape::full}, {"lamp", 1, 2, Shape::bottom},
    {"hydrant_lamp", 1, 2, Shape::bottom}, {"torch", 1, 1, Shape::full}, {"lantern_string", 3, 1, Shape::none},
    {"bush", 1, 1, Shape::full}, {"bush2", 1, 1, Shape::full}, {"bush3", 1, 1, Shape::full},
    {"berry_bush", 1, 1, Shape::full}, {"bone_bench", 2, 1, Shape::full}, {"sit_rail", 2, 1, Shape::full},
    {"ball_bin", 1, 1, Shape::full}, {"crate", 1, 1, Shape::full}, {"barrel", 1, 1, Shape::full},
    {"market_stall", 3, 2, Shape::bottom}, {"stage", 4, 2, Shape::full}, {"breakfast_plot_stake", 1, 1, Shape::none},
    {"flower1", 1, 1, Shape::none}, {"flower2", 1, 1, Shape::none}, {"flower3", 1, 1, Shape::none},
    {"flower4", 1, 1, Shape::none}, {"flower5", 1, 1, Shape::none}, {"lilypad", 1, 1, Shape::none},
    {"paw_prints", 1, 1, Shape::none}, {"dig_marker", 1, 1, Shape::none}, {"pier_post", 1, 1, Shape::full},
    {"festival_farewell_runner", 3, 1, Shape::none}, {"flag_post", 1, 1, Shape::full},
    // furniture
    {"bed", 1, 2, Shape::full}, {"nana_patchwork_bed", 1, 2, Shape::full}, {"iron_stove", 1, 2, Shape::full},
    {"fireplace", 1, 2, Shape::full}, {"furnace", 1, 2, Shape::full}, {"stove", 1, 1, Shape::full},
    {"counter", 2, 1, Shape::full}, {"counter2", 2, 1, Shape::full}, {"counter_smithy", 2, 1, Shape::full},
    {"counter_wood", 2, 1, Shape::full}, {"deputy_desk", 2, 1, Shape::full}, {"workbench", 2, 1, Shape::full},
    {"sewing_table", 2, 1, Shape::full}, {"table", 2, 1, Shape::full}, {"pippo_boot_bench", 2, 1, Shape::full},
    {"store_parcel_cubby", 2, 1, Shape::full}, {"biscuit_cooling_rack", 2, 1, Shape::full},
    {"maple_lumber_rack", 2, 1, Shape::full}, {"shelf", 2, 1, Shape::full}, {"shelf2", 2, 1, Shape::full},
    {"anvil_memory_shelf", 2, 1, Shape::full}, {"armchair", 1, 1, Shape::full}, {"chair", 1, 1, Shape::full},
    {"anvil", 1, 1, Shape::full}, {"kennel", 1, 1, Shape::full}, {"board", 2, 1, Shape::full},
    {"shelter_plaque", 1, 1, Shape::none}, {"food_bowl", 1, 1, Shape::none}, {"water_bowl", 1, 1, Shape::none},
    {"rug", 2, 2, Shape::none}, {"rug_oval", 2, 1, Shape::none}, {"rug_runner", 1, 3, Shape::none},
    {"area_rug", 3, 2, Shape::none}, {"plant_pot", 1, 1, Shape::full}, {"trough", 2, 1, Shape::full},
    {"nest_box", 2, 1, Shape::full}, {"hay_bale", 1, 1, Shape::full}, {"potting_bench", 2, 1, Shape::full},
    {"pippo_mayor_mail", 1, 1, Shape::none}, {"store_civic_ledger", 1, 1, Shape::none},
    {"store_market_scale", 1, 1, Shape::none}, {"bruno_caseboard", 1, 1, Shape::none},
    {"bruno_warrant_tray", 1, 1, Shape::none}, {"biscuit_pantry_tins", 1, 1, Shape::none},
    {"maple_shavings", 1, 1, Shape::none}, {"net_rack", 2, 1, Shape::full}, {"tackle_chest", 1, 1, Shape::full},
    // mine
    {"elevator", 2, 2, Shape::none}, {"ladder", 1, 1, Shape::none}, {"strata_landmark", 2, 2, Shape::full},
    {"mine_notes_board", 2, 2, Shape::full},
    {"crystal_blue", 1, 1, Shape::full}, {"crystal_amber", 1, 1, Shape::full}, {"cave_mushrooms", 1, 1, Shape::none},
    {"mine_hub_rail_arch", 3, 1, Shape::none}, {"mine_hub_support_ribs", 1, 1, Shape::full},
    {"mine_hub_ore_bins", 2, 1, Shape::full}, {"mine_hub_track_horizontal", 1, 1, Shape::none},
    {"mine_hub_track_end", 1, 1, Shape::none}, {"mine_hub_workbench", 2, 1, Shape::full},
    {"mine_hub_tool_rack", 1, 1, Shape::full}, {"mine_hub_ore_chute", 1, 1, Shape::full},
    {"mine_hub_winch", 1, 1, Shape::full}, {"mine_hub_key_lamp", 1, 1, Shape::full},
    {"mine_signature_drill_rack", 1, 1, Shape::full}, {"mine_signature_root_fossil", 1, 1, Shape::full},
    {"mine_signature_survey_tripod", 1, 1, Shape::full}, {"mine_signature_sluice_pump", 1, 1, Shape::full},
    {"mine_signature_bone_shrine", 1, 1, Shape::full}, {"mine_signature_moon_pool", 1, 1, Shape::full},
    {"mine_context_drill_rack", 1, 1, Shape::none}, {"mine_context_root_fossil", 1, 1, Shape::none},
    {"mine_context_survey_tripod", 1, 1, Shape::none}, {"mine_context_sluice_pump", 1, 1, Shape::none},
    {"mine_context_bone_shrine", 1, 1, Shape::none}, {"mine_context_moon_pool", 1, 1, Shape::none},
};

// Returns null for an unknown prop; otherwise the pointer leads into the constant table and stays
// valid.
const PropShape* find_shape(std::string_view prop) {
  for (const PropShape& s : PROP_SHAPES) {
    if (s.prop == prop) return &s;
  }
  return nullptr;
}

// The marks of one legend character. solid closes the tile on any terrain, while open only lifts
// the blocking that water and wall bring by themselves; with both marks, solid wins.
struct LegendEntry {
  std::string terrain;
  bool solid = false;
  bool open = false;
  bool till = false;
  bool forage = false;
  bool rock = false;
  bool hazard = false;
};

// A solid or open line from the source. It can be applied only after the props, so its line number
// is kept for a later error message.
struct Area {
  Rect rect;
  bool solid;
  int line;
};

// Splits on whitespace without any quoting, so a value with inner spaces, such as a map's name,
// has to be taken from the rest of the line instead.
std::vector<std::string> words_of(std::string_view line) {
  std::vector<std::string> out;
  std::istringstream in{std::string(line)};
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Accepts an optional minus and digits, nothing else: "12a", "+5" and a lone "-" fail and leave
// out untouched.
bool parse_int(const std::string& s, int& out) {
  if (s.empty()) return false;
  std::size_t i = 0;
  if (s[0] == '-') i = 1;
  if (i == s.size()) return false;
  long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    // Checked after each digit, so v never gets past 1,000,009 and cannot overflow however long
    // the text is.
    if (v > 100000) return false;
  }
  out = static_cast<int>(s[0] == '-' ? -v : v);
  return true;
}

std::string trim(std::string_view s) {
  std::size_t a = 0;
  std::size_t b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return std::string(s.substr(a, b - a));
}

}  // namespace

// The tiles a prop closes when placed with its top left at (x, y); empty for an unknown prop or
// one that can be walked over.
std::vector<Rect> prop_solid_area(std::string_view prop, int x, int y) {
  const PropShape* s = find_shape(prop);
  if (!s) return {};
  // Clearable props ask Surface tile by tile instead of using the table's shape, so a tree does
  // not leave a closed tile behind after it is cleared.
  if (Surface::is_clearable(prop)) {
    // Exactly the tiles the clearing rules free when the prop is cleared.
    std::vector<Rect> out;
    const MapDecor row{std::string(prop), x, y};
    const auto [w, h] = Surface::prop_size(prop);
    for (int yy = y; yy < y + h; ++yy) {
      for (int xx = x; xx < x + w; ++xx) {
        if (Surface::decor_solid_at(row, xx, yy)) out.push_back({xx, yy, 1, 1});
      }
    }
    return out;
  }
  switch (s->solid) {
    case Shape::none: return {};
    // A market_stall (3 by 2) at (4, 7) closes only row 8, from x = 4 to 6; its upper row stays
    // walkable.
    case Shape::bottom: return {{x, y + s->h - 1, s->w, 1}};
    case Shape::full: return {{x, y, s->w, s->h}};
    default: return {{x, y, 1, 1}};
  }
}

// The drawn size, whether or not the tiles are closed: tree1 at (10, 20) gives 3 by 4 tiles. An
// unknown prop counts as a single tile.
Rect prop_footprint(std::string_view prop, int x, int y) {
  const PropShape* s = find_shape(prop);
  return s ? Rect{x, y, s->w, s->h} : Rect{x, y, 1, 1};
}

// Returns early after parsing, after reading the grid and after the position checks if errors have
// come up by then. result.map is filled only past the last check, so a failed result carries no
// half-built map.
Result compile(std::string_view source_text, std::string_view source_name) {
  Result result;
  const std::string src(source_name);
  auto fail = [&](int line, const std::string& message) {
    result.errors.push_back(printf_text("%s:%d: %s", src.c_str(), line, message.c_str()));
  };

  std::string id, name, edge, music;
  bool has_name = false, has_edge = false, has_music = false;
  std::map<char, LegendEntry> legend;
  std::vector<std::string> grid;
  int grid_line = 0;
  Json anchors = Json::object();
  Json warps = Json::array();
  Json decor = Json::array();
  std::vector<int> decor_lines;
  std::vector<Area> areas;
  // Anchors may be named before the grid, so their bounds are checked once its size is known.
  std::vector<std::pair<int, std::string>> anchor_checks;  // line, name
  // header is also the state between blocks: the end of a legend or grid returns to it, so header
  // lines may follow either.
  enum class Mode { header, legend, grid } mode = Mode::header;

  std::istringstream in{std::string(source_text)};
  std::string raw;
  int line_no = 0;
  while (std::getline(in, raw)) {
    ++line_no;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (mode == Mode::grid) {
      // A row that is just "end" closes the grid and can never be a map row.
      if (trim(raw) == "end") {
        mode = Mode::header;
        continue;
      }
      // Kept untrimmed: spaces at either end are tiles too and count toward the width.
      grid.push_back(raw);
      continue;
    }
    const std::string line = trim(raw);
    // Inside the legend '#' is a grid character (walls), not the start of a comment.
    if (line.empty() || (line[0] == '#' && mode != Mode::legend)) continue;
    const auto w = words_of(line);
    const std::string& key = w[0];
    if (mode == Mode::legend) {
      if (key == "end") {
        mode = Mode::header;
        continue;
      }
      // Words are split at whitespace, so a space can never be a legend character. The size test
      // counts bytes, which leaves only single-byte characters.
      if (key.size() != 1 || w.size() < 2) {
        fail(line_no, "a legend line is one character, a terrain and marks");
        continue;
      }
      LegendEntry e;
      e.terrain = w[1];
      // The entry is stored even after this error, so the later lines and their mistakes are still
      // checked in the same run.
      if (terrain_rank(e.terrain) < 0) fail(line_no, "unknown terrain '" + e.terrain + "'");
      for (std::size_t i = 2; i < w.size(); ++i) {
        if (w[i] == "solid") e.solid = true;
        else if (w[i] == "open") e.open = true;
        else if (w[i] == "till") e.till = true;
        else if (w[i] == "forage") e.forage = true;
        else if (w[i] == "rock") e.rock = true;
        else if (w[i] == "hazard") e.hazard = true;
        else fail(line_no, "unknown mark '" + w[i] + "'");
      }
      if (legend.count(key[0])) fail(line_no, "legend character repeated");
      legend[key[0]] = e;
      continue;
    }
    // Everything after the key with its inner spaces kept, which lets name, edge and music hold
    // several words.
    const std::string rest = trim(std::string_view(line).substr(key.size()));
    if (key == "id") {
      id = rest;
    } else if (key == "name") {
      name = rest;
      has_name = true;
    } else if (key == "edge") {
      edge = rest;
      has_edge = true;
    } else if (key == "music") {
      music = rest;
      has_music = true;
    } else if (key == "legend") {
      mode = Mode::legend;
    } else if (key == "grid") {
      if (!grid.empty()) fail(line_no, "a second grid");
      mode = Mode::grid;
      // The line of the first row, so grid row y can be reported as grid_line + y.
      grid_line = line_no + 1;
    } else if (key == "decor") {
      int x = 0, y = 0;
      if (w.size() != 4 || !parse_int(w[2], x) || !parse_int(w[3], y)) {
        fail(line_no, "decor <prop> <x> <y>");
        continue;
      }
      if (!find_shape(w[1])) fail(line_no, "unknown prop '" + w[1] + "'");
      // An unknown prop is stored as well, which keeps decor and decor_lines the same length; a
      // later check pairs them by index.
      decor.push_back({{"prop", w[1]}, {"x", x}, {"y", y}});
      decor_lines.push_back(line_no);
    } else if (key == "anchor") {
      int x = 0, y = 0;
      if (w.size() != 4 || !parse_int(w[2], x) || !parse_int(w[3], y)) {
        fail(line_no, "anchor <name> <x> <y>");
        continue;
      }
      if (anchors.contains(w[1])) fail(line_no, "anchor '" + w[1] + "' repeated");
      anchors[w[1]] = {{"x", x}, {"y", y}};
      anchor_checks.emplace_back(line_no, w[1]);
    } else if (key == "warp") {
      int x = 0, y = 0;
      if ((w.size() != 5 && w.size() != 6) || !parse_int(w[1], x) || !parse_int(w[2], y)) {
        fail(line_no, "warp <x> <y> <to> <anchor> [presentation]");
        continue;
      }
      Json warp = {{"x", x}, {"y", y}, {"to", w[3]}, {"anchor", w[4]}};
      if (w.size() == 6) {
        if (w[5] != "interior_door" && w[5] != "exterior_door") fail(line_no, "unknown presentation '" + w[5] + "'");
        warp["presentation"] = w[5];
      }
      warps.push_back(std::move(warp));
    } else if (key == "solid" || key == "open") {
      // Without a width and height the area is a single tile.
      Rect r{0, 0, 1, 1};
      const bool sized = w.size() == 5;
      if ((w.size() != 3 && !sized) || !parse_int(w[1], r.x) || !parse_int(w[2], r.y) ||
          (sized && (!parse_int(w[3], r.w) || !parse_int(w[4], r.h)))) {
        fail(line_no, key + " <x> <y> [<w> <h>]");
        continue;
      }
      areas.push_back({r, key == "solid", line_no});
    } else {
      fail(line_no, "unknown line '" + key + "'");
    }
  }
  if (mode == Mode::grid) fail(line_no, "grid without end");
  if (mode == Mode::legend) fail(line_no, "legend without end");
  if (id.empty()) fail(1, "no id");
  if (grid.empty()) fail(line_no, "no grid");

  const int h = static_cast<int>(grid.size());
  // The first row sets the width that every other row must match.
  const int w = grid.empty() ? 0 : static_cast<int>(grid[0].size());
  for (int y = 0; y < h; ++y) {
    if (static_cast<int>(grid[static_cast<std::size_t>(y)].size()) != w) {
      fail(grid_line + y, printf_text("grid row %d is %zu wide, the first is %d", y, grid[static_cast<std::size_t>(y)].size(), w));
    }
  }
  // Past this point all rows are equally wide, which makes y * w + x a valid index for every tile.
  if (!result.ok()) return result;

  // Terrains in order of first use keep the list short and stable.
  std::vector<std::string> terrains;
  std::vector<int> ground(static_cast<std::size_t>(w * h), 0);
  std::vector<bool> solid(static_cast<std::size_t>(w * h), false);
  std::vector<int> tillable, forage, rock, hazard;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const char c = grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      const auto it = legend.find(c);
      if (it == legend.end()) {
        // Stops adding errors at 20; one forgotten legend character could otherwise report every
        // tile it appears on.
        if (result.errors.size() < 20) {
          fail(grid_line + y, printf_text("character '%c' at %d,%d is not in the legend", c, x, y));
        }
        continue;
      }
      const LegendEntry& e = it->second;
      auto t = std::find(terrains.begin(), terrains.end(), e.terrain);
      // insert returns the new element's position, so t remains valid even if the vector had to
      // grow. If the first tile is grass it becomes 0, and a water tile after it becomes 1.
      if (t == terrains.end()) t = terrains.insert(terrains.end(), e.terrain);
      const int cell = y * w + x;
      ground[static_cast<std::size_t>(cell)] = static_cast<int>(t - terrains.begin());
      const bool blocks_by_terrain = e.terrain == "water" || e.terrain == "wall";
      // So "water" is closed, "water open" is walkable, "water open solid" is closed, and "grass"
      // is walkable unless marked solid.
      solid[static_cast<std::size_t>(cell)] = e.solid || (blocks_by_terrain && !e.open);
      if (e.till) tillable.push_back(cell);
      if (e.forage) forage.push_back(cell);
      if (e.rock) rock.push_back(cell);
      if (e.hazard) hazard.push_back(cell);
    }
  }
  if (!result.ok()) return result;

  auto in_bounds = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
  // Clips to the map. Without the check, a prop hanging over the right edge would change tiles at
  // the start of the next row.
  auto mark = [&](const Rect& r, bool value) {
    for (int yy = r.y; yy < r.y + r.h; ++yy) {
      for (int xx = r.x; xx < r.x + r.w; ++xx) {
        if (in_bounds(xx, yy)) solid[static_cast<std::size_t>(yy * w + xx)] = value;
      }
    }
  };
  // Props come before areas, so an open line can cut a way through a prop. A farmhouse at (10, 5)
  // closes x 10 to 15 and y 5 to 8; "open 12 8" then frees that one tile.
  for (std::size_t i = 0; i < decor.size(); ++i) {
    const int x = decor[i]["x"].get<int>();
    const int y = decor[i]["y"].get<int>();
    // Only the prop's top left tile has to be inside; the part that reaches over the right or
    // bottom edge is clipped by mark.
    if (!in_bounds(x, y)) fail(decor_lines[i], printf_text("decor at %d,%d lies outside the map", x, y));
    for (const Rect& r : prop_solid_area(decor[i]["prop"].get<std::string>(), x, y)) mark(r, true);
  }
  for (const Area& a : areas) {
    // Unlike a prop, an area must fit completely. On a map 10 wide, x = 8 with width 3 ends at 8 +
    // 3 - 1 = 10 and is refused. Areas are applied in source order, so a later one wins where two
    // overlap.
    if (!in_bounds(a.rect.x, a.rect.y) || !in_bounds(a.rect.x + a.rect.w - 1, a.rect.y + a.rect.h - 1)) {
      fail(a.line, "area outside the map");
    }
    mark(a.rect, a.solid);
  }
  // A door or exit must be standable, whatever is drawn around it.
  for (const Json& warp : warps) {
    const int x = warp["x"].get<int>();
    const int y = warp["y"].get<int>();
    if (!in_bounds(x, y)) {
      // Warps keep no line number, so the message carries 0.
      fail(0, printf_text("warp at %d,%d lies outside the map", x, y));
      continue;
    }
    // Done last, so neither a prop nor a solid area can close a warp's tile.
    solid[static_cast<std::size_t>(y * w + x)] = false;
  }
  for (const auto& [line, anchor_name] : anchor_checks) {
    const Json& a = anchors[anchor_name];
    // Only the bounds are checked; an anchor on a closed tile is accepted.
    if (!in_bounds(a["x"].get<int>(), a["y"].get<int>())) fail(line, "anchor '" + anchor_name + "' lies outside the map");
  }
  if (!result.ok()) return result;

  // The dual grid: cell (x, y) sits on the corner of tiles (x-1, y-1) .. (x, y), so it is one
  // wider and taller than the map; tiles past the edge repeat the edge tile.
  const int tw = w + 1;
  const int th = h + 1;
  auto terrain_of = [&](int x, int y) -> const std::string& {
    // With x = -1 this reads column 0, so a corner cell on the map's edge sees the same terrain on
    // both sides and draws no transition there.
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return terrains[static_cast<std::size_t>(ground[static_cast<std::size_t>(y * w + x)])];
  };
  Json cells = Json::array();
  for (int y = 0; y < th; ++y) {
    for (int x = 0; x < tw; ++x) {
      // The order sets the mask bits: top left is 1, top right 2, bottom left 4, bottom right 8.
      const std::array<const std::string*, 4> q = {&terrain_of(x - 1, y - 1), &terrain_of(x, y - 1),
                                                   &terrain_of(x - 1, y), &terrain_of(x, y)};
      const std::string* low = q[0];
      const std::string* high = q[0];
      for (const std::string* t : q) {
        if (terrain_rank(*t) < terrain_rank(*low)) low = t;
        if (terrain_rank(*t) > terrain_rank(*high)) high = t;
      }
      Json cell = Json::object();
      // Four equal corners need no mask. Plain grass stays an empty object, and other terrains
      // carry just their name.
      if (*low == *high) {
        if (*low != "grass") cell["set"] = *low;
      } else {
        int mask = 0;
        for (int i = 0; i < 4; ++i) {
          // Every corner that differs from the lowest terrain is set, so with three terrains the
          // middle one is drawn as the highest. Grass, dirt, water, grass gives the set
          // "grass_water" with mask 2 + 4 = 6.
          if (*q[static_cast<std::size_t>(i)] != *low) mask |= 1 << i;
        }
        cell["set"] = *low + "_" + *high;
        cell["idx"] = mask;
      }
      cells.push_back(std::move(cell));
    }
  }

  Json solid_words = Json::array();
  // One bit per tile, lowest bit first, rounded up to whole words. A 20 by 10 map has 200 tiles
  // and needs 7 words; tile (5, 2) is cell 45, so word 1, bit 13. Spare bits in the last word stay
  // 0.
  for (int word = 0; word < (w * h + 31) / 32; ++word) {
    std::uint32_t bits = 0;
    for (int b = 0; b < 32; ++b) {
      const int cell = word * 32 + b;
      if (cell < w * h && solid[static_cast<std::size_t>(cell)]) bits |= 1u << b;
    }
    solid_words.push_back(bits);
  }

  Json& m = result.map;
  m["id"] = id;
  // The optional keys appear when their line was in the source, even if its value was empty; a
  // reader can tell empty from absent.
  if (has_name) m["name"] = name;
  m["w"] = w;
  m["h"] = h;
  if (has_edge) m["edge"] = edge;
  if (has_music) m["music"] = music;
  m["terrains"] = terrains;
  m["ground"] = ground;
  m["solid"] = solid_words;
  m["tillable"] = tillable;
  m["anchors"] = anchors;
  m["warps"] = warps;
  m["decor"] = decor;
  // As in tillable, each list holds cell numbers (y * w + x) in rising order, not coordinate
  // pairs.
  m["spawns"] = {{"forage", forage}, {"rock", rock}, {"hazard", hazard}};
  m["tiles"] = {{"tw", tw}, {"th", th}, {"cells", cells}};
  return result;
}

// Writes one top-level key per line in the order the Json object yields them, and ends with a
// newline. An empty decor or warps list takes the short form on one line.
std::string map_file_text(const Json& map) {
  std::string out = "{\n";
  bool first = true;
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (!first) out += ",\n";
    first = false;
    out += Json(it.key()).dump();
    out += ": ";
    if ((it.key() == "decor" || it.key() == "warps") && it.value().is_array() && !it.value().empty()) {
      // One row per line keeps reviews of these lists readable.
      out += "[\n";
      for (std::size_t i = 0; i < it.value().size(); ++i) {
        out += "  " + it.value()[i].dump();
        out += i + 1 < it.value().size() ? ",\n" : "\n";
      }
      out += "]";
    } else {
      out += it.value().dump();
    }
  }
  out += "\n}\n";
  return out;
}

// The ids keep the order they have in index.txt.
std::string index_file_text(const std::vector<std::string>& ids) {
  return json::dump_pretty(Json{{"maps", ids}}) + "\n";
}

// A missing index.txt ends the run at once; any other error is recorded and the next map is tried.
// files can therefore hold output beside errors, and a caller has to look at errors before using
// it.
SetResult compile_dir(const std::filesystem::path& source_dir) {
  SetResult out;
  auto read = [](const std::filesystem::path& p, std::string& text) {
    // Binary mode gives the same bytes on every platform; carriage returns are removed later, by
    // trim here and by compile for maps.
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
  };
  std::string index_text;
  if (!read(source_dir / "index.txt", index_text)) {
    out.errors.push_back("missing " + (source_dir / "index.txt").string());
    return out;
  }
  std::vector<std::string> ids;
  std::set<std::string> seen;
  std::istringstream lines(index_text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string id = trim(line);
    if (id.empty() || id[0] == '#') continue;
    // insert reports false for an id already seen, so the first mention keeps its place and the
    // map is compiled once.
    if (!seen.insert(id).second) {
      out.errors.push_back("index.txt names '" + id + "' twice");
      continue;
    }
    ids.push_back(id);
  }
  for (const std::string& id : ids) {
    std::string text;
    const auto path = source_dir / (id + ".map");
    if (!read(path, text)) {
      out.errors.push_back("missing " + path.string());
      continue;
    }
    Result r = compile(text, id + ".map");
    for (auto& e : r.errors) out.errors.push_back(std::move(e));
    if (!r.ok()) continue;
    // A differing id is an error, but the map is still stored under the name from the index.
    if (r.map["id"] != id) out.errors.push_back(id + ".map: its id is '" + r.map["id"].get<std::string>() + "'");
    out.files[id + ".json"] = map_file_text(r.map);
  }
  // Lists every id from index.txt, including those whose map failed to compile.
  out.files["index.json"] = index_file_text(ids);
  return out;
}

}  // namespace loamridge::MapCompiler
