// The festivals' side of the controller that needs no display: authored lines and their
// fills, the closings by result, the refusal texts, the ball tiles, the leave warning and the
// rows of every festival list. Pure over the record and the content.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.hpp"
#include "record/content_db.hpp"
#include "record/rng.hpp"

namespace loamridge::FestivalFlow {

inline constexpr double ENTER_COOLDOWN = 0.65;
inline constexpr double LEAVE_COOLDOWN = 0.8;
inline constexpr int FAIR_MARKS_MAX = 6;

// A titled list for one of the festival contexts.
struct Menu {
  std::string title;
  Json rows = Json::array();
};

// A number under a key naming gold as a whole number; anything else as plain text.
std::string authored_value_text(std::string_view key, const Json& value);
// Authored {speaker, text} entries with "{key}" fills from `values`, in the values' order;
// entries that are not records are skipped and unknown placeholders stay as written.
Json render_authored_beats(const Json& beats, const Json& values);
// "win"/"run" for Ball Day, the race's tier result, else "default".
std::string closing_outcome(std::string_view festival_id, const Json& result);
// The fills a closing draws on, later ones overwriting earlier keys.
Json closing_values(const ContentDb& content, std::string_view festival_id, const Json& result);
// The rendered closing for a rule result; empty when the outcome has no lines.
Json closing_beats(const ContentDb& content, std::string_view festival_id, const Json& result);

// A refusal code in words; `bag_full` is the game's bag-full message.
std::string error_text(std::string_view code, std::string_view bag_full);

// The round's ball tiles: the map's forage cells shuffled with `rng`, at most `balls_left`.
Json ball_tiles(const Json& map, Rng& rng, std::int64_t balls_left);

// The warning shown before heading home, by the festival's state.
std::string leave_title(const Json& session);

Menu enter_menu(const Json& festival);
Menu leave_menu(const Json& session);
Menu start_menu();
// Marks are stack keys in marking order; a row shows its mark by its stack's key.
Menu fair_submit_menu(const Json& record, const ContentDb& content, const std::vector<std::string>& marks);
Menu fair_prize_menu(const ContentDb& content, const Json& session);
Menu stall_menu(const Json& record, const ContentDb& content, const Json& festival);
Menu winterbone_menu(const Json& record, const ContentDb& content, std::string_view recipient);

// The marks whose stacks are still in the bag, in marking order.
std::vector<std::string> live_marks(const Json& record, const std::vector<std::string>& marks);
// One item per live mark, {id, quality, src_crop} of a bag stack with that key.
Json marked_items(const Json& record, const std::vector<std::string>& marks);

}  // namespace loamridge::FestivalFlow
