// The lines of fishing, the coop and the cottage workshops, and the three questions that wait
// for a second TALK. Pure, so each wording is tested without a display.
#pragma once

#include <string>
#include <string_view>

#include "platform/json.hpp"

namespace loamridge {

// Asked and not yet answered; memory only, so a restart, a new farm or an import forgets them.
struct PendingConfirms {
  bool adopt = false;
  // The crop id the bake question was asked for; empty when not armed.
  std::string bake;
  bool fences = false;
};

namespace FishingLines {

inline constexpr std::string_view NEED_ROD = "You need a fishing rod.";
inline constexpr std::string_view CAST = "Line cast. Wait for the bite…";
inline constexpr std::string_view BITE = "BITE! Tap USE now.";
inline constexpr std::string_view REELED_IN = "Reeled in early.";
inline constexpr std::string_view BITE_SLIPPED = "the bite slipped away.";
inline constexpr std::string_view CATCH_SLIPPED = "The catch slipped away.";
inline constexpr std::string_view ESCAPED = "The fish escaped.";

// The refusal code is shown as it is: the quiet water names why.
std::string quiet_water_line(std::string_view code);
std::string hooked_line(bool touch_mode);
std::string catch_line(std::string_view fish_name, std::string_view quality, bool queued);

inline constexpr std::string_view COOP_CARED = "The coop is cared for.";
inline constexpr std::string_view ADOPT_QUESTION = "Adopt a hen for 800g? TALK again to confirm.";
// `bag_full` is the game state's own wording of a full bag.
std::string coop_line(std::string_view code, std::string_view bag_full);

inline constexpr std::string_view BAKE_HINT = "Select a crop in the Pack, then TALK at Biscuit's stove.";
inline constexpr std::string_view BAKED = "Biscuit bakes a field snack.";
inline constexpr std::string_view BAKE_REFUSED = "That crop is no longer in your backpack.";
std::string bake_question(std::string_view crop_name);

inline constexpr std::string_view FENCE_COST = "Maple can make five fence pieces from five wood.";
inline constexpr std::string_view FENCE_QUESTION = "Use five wood to make five fence pieces? TALK again to confirm.";
inline constexpr std::string_view FENCES_MADE = "Maple turns five wood into five fence pieces.";
inline constexpr std::string_view FENCES_REFUSED = "Maple needs five wood.";

}  // namespace FishingLines
}  // namespace loamridge
