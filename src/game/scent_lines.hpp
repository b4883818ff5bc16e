// What the nose says: the sniff's lines and the beats a scent case tells at a find, a
// return and an opening. Pure, so the USE side and the TALK side word a case alike.
#pragma once

#include <string>
#include <string_view>

#include "platform/json.hpp"

namespace loamridge::ScentLines {

inline constexpr std::string_view SCENT_MISS_STATUS = "not quite here — the dirt is keeping its secret.";

// Two narration beats: the find's line, then where it goes back.
Json scent_found_beats(const Json& found);
// One beat spoken by the requester.
Json scent_return_beats(const Json& event);
// The requester's opening, and with the tutorial its second beat ("{title}", "{input}" filled).
Json scent_open_beats(const Json& offer, std::string_view input_hint, bool show_tutorial, std::string_view tutorial);

std::string scent_empty_line(std::string_view weather);
std::string scent_proximity_line(bool can_dig, double intensity, bool touch_mode);

// The status shown just before a dig's narration, by the dig's first event.
std::string dig_status_line(const Json& event);

}  // namespace loamridge::ScentLines
