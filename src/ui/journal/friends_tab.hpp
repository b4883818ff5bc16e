// FRIENDS: one card per villager with hearts, ten pips inside the current heart and the
// tastes learned.
#pragma once

#include <array>
#include <cstdint>

#include "ui/journal/journal_tab.hpp"

namespace loamridge {

struct FriendCardRow {
  std::string id;
  std::string name;
  std::int64_t points = 0;
  std::int64_t hearts = 0;
  std::int64_t heart_cap = 10;
  std::int64_t points_per_heart = 250;
  std::int64_t points_in_heart = 0;
  double progress = 0.0;
  std::int64_t tastes = 0;
};

std::vector<FriendCardRow> friend_rows(const GameState& game, const ContentDb& content);
std::array<double, 10> subheart_pip_fills(const FriendCardRow& row);

class FriendsTab : public JournalTab {
 public:
  std::string_view label() const override { return "FRIENDS"; }
  JournalRowKind kind() const override { return JournalRowKind::friend_card; }
  std::vector<JournalRow> rows(const JournalContext& ctx) const override;
  void draw_page(Canvas& canvas, const JournalContext& ctx) const override;
};

}  // namespace loamridge
