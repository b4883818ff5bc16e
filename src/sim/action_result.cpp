/*
 * Builds and reads one JSON object in which the presence of the "error" key alone decides success
 * or failure. The factories shape that object; the event readers and appenders then branch on
 * ok(), so a failed result shows an empty event list and ignores appended events.
 */
#include "sim/action_result.hpp"

namespace loamridge {

ActionResult ActionResult::fail(std::string_view code) {
  Json data = Json::object();
  data["error"] = std::string(code);
  return ActionResult(std::move(data));
}

ActionResult ActionResult::success(Json events) {
  Json data = Json::object();
  data["events"] = events.is_array() ? std::move(events) : Json::array();
  return ActionResult(std::move(data));
}

ActionResult ActionResult::from_json(Json data) {
  if (!data.is_object()) data = Json::object();
  // The lookup itself adds a null "events" entry when the key is absent, and the array then
  // replaces it.
  if (!data.contains("error") && !data["events"].is_array()) data["events"] = Json::array();
  return ActionResult(std::move(data));
}

std::string ActionResult::error() const {
  return ok() ? std::string() : json::as_text(_data["error"]);
}

const Json& ActionResult::events() const { return ok() ? json::get_arr(_data, "events") : json::empty_array(); }

ActionResult& ActionResult::add_event(Json event) {
  if (ok()) json::ensure_arr(_data, "events").push_back(std::move(event));
  return *this;
}

ActionResult& ActionResult::add_events(const Json& events) {
  if (!ok() || !events.is_array()) return *this;
  Json& list = json::ensure_arr(_data, "events");
  for (const auto& event : events) list.push_back(event);
  return *this;
}

ActionResult& ActionResult::set(std::string_view key, Json value) {
  // A value already under the key is replaced, and setting "error" turns a success into a failure.
  _data[std::string(key)] = std::move(value);
  return *this;
}

const Json& ActionResult::get(std::string_view key) const { return json::at(_data, key); }

}  // namespace loamridge
