/*
 * Copies the parts of a record that describe the farm's layout and buildings into a small
 * versioned object, and tests whether a given value has that object's basic shape. Both functions
 * rely on the format number 1, so they must change together.
 */
#include "record/snapshot.hpp"

namespace loamridge {

Json build_farm_snapshot(const Json& record, std::string_view at, std::string_view handle) {
  const Json& farm = json::get_obj(record, "farm");
  Json flags = Json::object();
  const Json& record_flags = json::get_obj(record, "flags");
  // A flag is written only when it is truthy, so a flag missing from the copy reads as not set.
  for (const char* flag : {"greenhouse", "coop", "minecart", "shelter_finale"}) {
    if (json::truthy(json::at(record_flags, flag))) flags[flag] = true;
  }
  Json out = Json::object();
  out["v"] = 1;
  out["at"] = std::string(at);
  out["handle"] = handle.empty() ? std::string("?") : std::string(handle);
  out["season"] = json::at(record, "season");
  out["day"] = json::at(record, "day");
  out["farm"] = {{"tilled", json::get_obj(farm, "tilled")},
                 {"crops", json::get_obj(farm, "crops")},
                 {"placed", json::get_obj(farm, "placed")},
                 {"greenhouse_unlocked", json::truthy(json::at(json::get_obj(farm, "greenhouse"), "unlocked"))}};
  out["flags"] = std::move(flags);
  return out;
}

bool is_farm_snapshot(const Json& value) {
  return value.is_object() && json::at(value, "v") == 1 && json::at(value, "farm").is_object() &&
         json::at(value, "flags").is_object();
}

}  // namespace loamridge
