// The mailbox: the night's letters, the one-time collapse notes, the farm ledger, and the
// almanac's count of what the hero has found.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json.hpp"

namespace loamridge {
class ContentDb;
class GameState;
}  // namespace loamridge

namespace loamridge::Mail {

inline constexpr std::string_view VERDICT_BEST =
    "grandpaw would have said nothing. he would have just nodded, twice. that was the good one.";
inline constexpr std::string_view VERDICT_BUSY =
    "a real farm now. grandpaw's ledger never had a year this busy, and i checked twice.";
inline constexpr std::string_view VERDICT_FIRST =
    "the first year is for learning where the rocks are. you found most of them. the rest will wait.";

// The night's delivery on the new date: one "mail" event {id} per letter, in content order.
Json deliver(GameState& game);
// Puts the letter in the mailbox once per game, whatever its row says; true when added.
bool inject_once(GameState& game, std::string_view letter_id);
// Keeps one entry of every one-time note; answers how many were removed.
int deduplicate_singleton_notes(GameState& game);

// The ledger's values, all texts: year, shipped, wings, deepest, friends, almanac, verdict.
Json ledger_fills(const GameState& game);
std::int64_t ledger_score(std::int64_t wings, std::int64_t shipped, std::int64_t deepest, std::int64_t friends, double found_share);
std::string_view ledger_verdict(std::int64_t score);

// "1,234,567", "-1,234".
std::string grouped_number(std::int64_t value);

bool mark_read(Json& record, std::string_view letter_id);
// The entry at that index of the mailbox, so each of two entries sharing an id can be read.
bool mark_read_at(Json& record, std::size_t index);
std::int64_t unread_count(const Json& record);

}  // namespace loamridge::Mail

namespace loamridge::Almanac {

// {sections: [{id, ids, have}] in the order crops, fish, forage, minerals, notes; found, total, pct}.
Json progress(const Json& record, const ContentDb& content);

}  // namespace loamridge::Almanac
