// The hint cap: each exact hint text shows at most three times in a saved game, counted in
// the record's flags so the count travels with the farm.
#pragma once

#include <string_view>

#include "platform/json.hpp"

namespace loamridge::HintCap {

inline constexpr int LIFETIME_CAP = 3;
inline constexpr std::string_view SAVE_KEY = "hint_toast_counts";

// True, and one showing counted, while the text has been shown fewer than three times.
bool claim(Json& flags, std::string_view text);

}  // namespace loamridge::HintCap
