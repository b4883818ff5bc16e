// A small copy of the farm's layout and its building flags, taken from the record.
#pragma once

#include <string_view>

#include "platform/json.hpp"

namespace loamridge {

Json build_farm_snapshot(const Json& record, std::string_view at, std::string_view handle);
bool is_farm_snapshot(const Json& value);

}  // namespace loamridge
