// The numbers the HUD shows, read from the record on every HUD update. Pure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "record/content_db.hpp"
#include "platform/json.hpp"

namespace loamridge::HudFeed {

// "6:00 am", "12:00 pm", "1:30 am": the run's minutes on a 12-hour dial.
std::string time_text(std::int64_t time_min);
// "spring 1 · mon".
std::string date_text(const Json& record);
// Bag stacks whose id is some crop's seed, all kinds together.
std::int64_t seed_count(const Json& record, const ContentDb& content);
// Letters not marked read.
std::int64_t unread_letters(const Json& record);

// The HudData record, every field filled.
Json hud_data(const Json& record, const ContentDb& content, int selected, std::string_view map_id);

}  // namespace loamridge::HudFeed
