// Keeps a loaded farm consistent with the current farm and greenhouse maps: nothing stays
// where the maps no longer allow it, and no crop is ever deleted.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "record/content_db.hpp"
#include "platform/json.hpp"

namespace loamridge::FarmRepair {

using LogSink = std::function<void(const std::string&)>;

// "x,y" with an optional sign and digits on each side; numbers beyond a 32-bit int do not parse.
std::optional<std::pair<std::int64_t, std::int64_t>> parse_tile_key(std::string_view key);
std::string tile_key(std::int64_t x, std::int64_t y);

struct TopologyCounts {
  int crops_moved = 0;
  int soil_dropped = 0;
  int placed_moved = 0;
  int machines_moved = 0;
  int stranded = 0;
  int unmoved = 0;
};

// Returns how many greenhouse crops had to be parked for want of a free bed.
int stray_greenhouse_crops(Json& record, const ContentDb& content);
TopologyCounts farm_topology(Json& record, const ContentDb& content, const LogSink& log);
void tile_overlaps(Json& record);
void moisture(Json& record);

// All four, in order.
void repair_all(Json& record, const ContentDb& content, const LogSink& log);

}  // namespace loamridge::FarmRepair
