/*
 * Builds and reads the JSON events that the rules hand back. The shape helpers go through make,
 * and of_type filters a list by calling is on its entries.
 */
#include "sim/game_event.hpp"

namespace loamridge::GameEvent {

Json make(std::string_view type, const Json& fields) {
  Json event = Json::object();
  event["type"] = std::string(type);
  if (fields.is_object()) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      // A "type" among the fields is dropped, so it can't replace the one passed in.
      if (it.key() != "type") event[it.key()] = it.value();
    }
  }
  return event;
}

std::string type_of(const Json& event) {
  const Json& type = json::at(event, "type");
  return type.is_string() ? type.get<std::string>() : std::string();
}

bool is(const Json& event, std::string_view type) {
  const Json& t = json::at(event, "type");
  // Compares through a reference, so filtering a long list copies no type text.
  return t.is_string() && t.get_ref<const std::string&>() == type;
}

Json at_tile(std::string_view type, std::int64_t x, std::int64_t y) {
  return make(type, {{"x", x}, {"y", y}});
}

Json xp_applied(std::string_view skill, std::int64_t amount, const Json& levelups) {
  // Levelups that are not an array become an empty one, so readers can loop over it unchecked.
  return make("xp_applied", {{"skill", std::string(skill)}, {"amount", amount},
                             {"levelups", levelups.is_array() ? levelups : Json::array()}});
}

Json of_type(const Json& events, std::string_view type) {
  Json out = Json::array();
  if (!events.is_array()) return out;
  for (const auto& event : events) {
    if (is(event, type)) out.push_back(event);
  }
  return out;
}

}  // namespace loamridge::GameEvent
