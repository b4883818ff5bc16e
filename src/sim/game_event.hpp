// Events are dictionaries with a "type" first and that type's fields after it, in the
// order given; the controller reacts to each type (texts, sounds, experience, banners).
#pragma once

#include <string>
#include <string_view>

#include "platform/json.hpp"

namespace loamridge::GameEvent {

// {"type": type, ...fields}. Fields must be an object (anything else adds none).
Json make(std::string_view type, const Json& fields = Json::object());

// The "type" of an event as text, "" when it has none.
std::string type_of(const Json& event);
bool is(const Json& event, std::string_view type);

// Shapes several rules share.
Json at_tile(std::string_view type, std::int64_t x, std::int64_t y);
Json xp_applied(std::string_view skill, std::int64_t amount, const Json& levelups);

// The events of a list whose type matches, in order.
Json of_type(const Json& events, std::string_view type);

}  // namespace loamridge::GameEvent
