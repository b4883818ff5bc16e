// Turns a map's readable text source into the map file the game loads.
//
// A source holds header lines (id, name, edge, music), a legend that gives each grid
// character a terrain and optional marks (solid, open, till, forage, rock, hazard), the
// grid itself between "grid" and "end", and then one line per decor row, anchor, warp
// and explicit solid or open area:
//
//   decor <prop> <x> <y>
//   anchor <name> <x> <y>
//   warp <x> <y> <to> <anchor> [interior_door|exterior_door]
//   solid <x> <y> [<w> <h>]        open <x> <y> [<w> <h>]
//
// Lines starting with '#' are comments, except inside the legend, where '#' is a character.
// Output is deterministic: the same source always gives the same bytes.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.hpp"

namespace loamridge::MapCompiler {

struct Result {
  Json map = Json::object();
  std::vector<std::string> errors;  // "<source>:<line>: message"
  bool ok() const { return errors.empty(); }
};

Result compile(std::string_view source_text, std::string_view source_name = "map");

// The file text for a compiled map: one top-level key per line, values compact.
std::string map_file_text(const Json& map);
std::string index_file_text(const std::vector<std::string>& ids);

// Every map named in <dir>/index.txt, compiled from <dir>/<id>.map: file name -> text,
// including "index.json".
struct SetResult {
  std::map<std::string, std::string> files;
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};

SetResult compile_dir(const std::filesystem::path& source_dir);

// The tiles a prop closes, from its top-left tile; empty when it closes none.
struct Rect {
  int x, y, w, h;
};
std::vector<Rect> prop_solid_area(std::string_view prop, int x, int y);
// The tiles a prop is drawn over, from its top-left tile; 1 x 1 for a prop the compiler lacks.
Rect prop_footprint(std::string_view prop, int x, int y);

}  // namespace loamridge::MapCompiler
