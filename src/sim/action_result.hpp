// What every rule operation returns. In the record's own terms it is a dictionary:
// either {"error": code} (and nothing changed), or {"events": [...]} plus the operation's
// own keys (levelups, queued, item, broken, ...). Callers turn codes into player texts.
#pragma once

#include <string>
#include <string_view>

#include "platform/json.hpp"

namespace loamridge {

class ActionResult {
 public:
  // {"error": code}; extra keys (such as "required") may follow through set().
  static ActionResult fail(std::string_view code);
  // {"events": events}; events must be an array (anything else starts an empty list).
  static ActionResult success(Json events = Json::array());
  // Wraps a dictionary built elsewhere; one with no "error" gets an "events" list.
  static ActionResult from_json(Json data);

  bool ok() const { return !_data.contains("error"); }
  // The error code, "" on success.
  std::string error() const;

  // The event list; empty on a failure.
  const Json& events() const;

  // Appends one event, or every event of a list, to the event list.
  ActionResult& add_event(Json event);
  ActionResult& add_events(const Json& events);

  // The operation's own keys, in the order they are set.
  ActionResult& set(std::string_view key, Json value);
  const Json& get(std::string_view key) const;
  bool has(std::string_view key) const { return _data.contains(key); }
  const Json& operator[](std::string_view key) const { return get(key); }

  const Json& json() const { return _data; }
  Json& json() { return _data; }
  Json release() && { return std::move(_data); }

 private:
  explicit ActionResult(Json data) : _data(std::move(data)) {}
  Json _data;
};

}  // namespace loamridge
