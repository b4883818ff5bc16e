// What the sequence player shows and which heart event a map plays: speaker labels, the
// day-one beats with their fills, and the due event over a map's names and aliases.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/json.hpp"
#include "record/content_db.hpp"

namespace loamridge::DialogueFlow {

// The content villager's name, else the id in words; upper-cased. "" for narration.
std::string speaker_label(const ContentDb& content, std::string_view speaker);
// Copies of the day-one beats [first, end), records only, "{farm}" filled with the hero's name.
Json day1_beats(const Json& record, const ContentDb& content, int first, int end);
// The map id first, then each alias written for it, in the alias table's order.
std::vector<std::string> heart_event_map_names(std::string_view map_id);
// {id, beats} of the first event due under any of the map's names; an empty object when none.
Json due_heart_event(const Json& record, const ContentDb& content, std::string_view map_id);
// The follow-up is owed again on the first day only, after the first watering, before its beats.
bool day1_followup_owed(const Json& record);

}  // namespace loamridge::DialogueFlow
