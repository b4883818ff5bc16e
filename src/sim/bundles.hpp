// The shelter's wings and their bundles: what each need accepts, donations, rewards, the
// restored wings and the finale.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/json.hpp"
#include "sim/action_result.hpp"

namespace loamridge {
class ContentDb;
class GameState;
}  // namespace loamridge

namespace loamridge::Bundles {

inline constexpr std::pair<std::string_view, int> QUALITY_RANK[] = {{"normal", 0}, {"silver", 1}, {"gold", 2}};

// An absent or unknown quality ranks as "normal".
int quality_rank(const Json& quality);
bool quality_at_least(const Json& quality, const Json& minimum);

// {wing, bundle} rows (copies) of the first bundle with that id; an empty object when none.
Json find_bundle(const ContentDb& content, std::string_view bundle_id);
std::int64_t completed_wing_count(const Json& record);
bool wing_unlocked(const Json& record, const ContentDb& content, std::string_view wing_id);
// What was given to need `index`; null when nothing.
Json need_progress(const Json& record, std::string_view bundle_id, std::size_t index);
bool need_complete(const Json& need, const Json& progress);
bool bundle_complete(const Json& record, const ContentDb& content, std::string_view bundle_id);
bool wing_complete_check(const Json& record, const ContentDb& content, std::string_view wing_id);

// `offer` is {gold} or {id, qty (1), quality, src_crop}; the older `srcCrop` is read too.
ActionResult donate(GameState& game, std::string_view bundle_id, const Json& offer);

// The journal's view: every wing {id, name, unlocked, complete, reward, pup, bundles}, each
// bundle {id, name, complete, needs}, each need {need, progress, complete}.
Json board_state(const Json& record, const ContentDb& content);

}  // namespace loamridge::Bundles
