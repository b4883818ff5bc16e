// The depth cards of BUNDLES, REQUESTS and RESIDENTS: two-line cards with an icon, a bar and a
// progress text, each carrying at most one action.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/journal/journal_tab.hpp"

namespace loamridge {

struct DepthCardRow {
  // The one thing activating the card does; `key` names what it acts on.
  enum class Action { none, wing, bundle, renovation, request, resident_feed, resident_walk, resident_name, resident_adopt };

  std::string title;  // voice-ruled, as every text below
  std::string status;
  std::string progress_text;
  double progress = 0.0;
  std::string icon_path;
  Action action = Action::none;
  std::string key;  // the wing, bundle, request, dog or candidate id; empty otherwise
};

// Capitals for the card texts; the voice rule lowers them again but for the control words.
std::string upper_text(std::string_view text);
// The item's content name, or its id.
std::string item_name(const ContentDb& content, std::string_view id);
// The villager's content name, or its id.
std::string villager_name(const ContentDb& content, std::string_view id);

// Cards of the three pages, built from the record at each call (the rules may fill in the
// record's empty board and residents on the way, as they do for every reader).
std::vector<DepthCardRow> bundle_rows(const JournalContext& ctx);
std::vector<DepthCardRow> request_rows(const JournalContext& ctx);
std::vector<DepthCardRow> resident_rows(const JournalContext& ctx);

// What the bag holds toward an ask and what the ask needs, at least 1.
struct RequestHeld {
  std::int64_t count = 0;
  std::int64_t needed = 1;
};
RequestHeld request_held(const Json& record, const ContentDb& content, const Json& ask);
std::string request_ask_text(const ContentDb& content, const Json& ask);

// The pup art index of the candidate a dog came from: "pup3" gives 2; anything else 0.
int resident_prop_index(const ContentDb& content, std::string_view candidate_id);
// The entry after `current` in the content's name pool, wrapping; "Dog" with no pool.
std::string next_resident_name(const ContentDb& content, std::string_view current);

// A page of depth cards: the frame owns selection and scrolling; the page draws the cards.
class DepthCardTab : public JournalTab {
 public:
  JournalRowKind kind() const override { return JournalRowKind::depth_card; }
  std::vector<JournalRow> rows(const JournalContext& ctx) const override;
  void draw_page(Canvas& canvas, const JournalContext& ctx) const override;
  void activate(JournalContext& ctx, int row) override;
  virtual std::vector<DepthCardRow> cards(const JournalContext& ctx) const = 0;

 protected:
  // Runs the card's action; returns false when the card has none (nothing is saved then).
  virtual bool act(JournalContext& ctx, const DepthCardRow& card) = 0;
};

class BundlesTab : public DepthCardTab {
 public:
  std::string_view label() const override { return "BUNDLES"; }
  std::vector<DepthCardRow> cards(const JournalContext& ctx) const override { return bundle_rows(ctx); }

 protected:
  bool act(JournalContext& ctx, const DepthCardRow& card) override;
};

class RequestsTab : public DepthCardTab {
 public:
  std::string_view label() const override { return "REQUESTS"; }
  std::vector<DepthCardRow> cards(const JournalContext& ctx) const override { return request_rows(ctx); }

 protected:
  bool act(JournalContext& ctx, const DepthCardRow& card) override;
};

class ResidentsTab : public DepthCardTab {
 public:
  std::string_view label() const override { return "RESIDENTS"; }
  std::vector<DepthCardRow> cards(const JournalContext& ctx) const override { return resident_rows(ctx); }

 protected:
  bool act(JournalContext& ctx, const DepthCardRow& card) override;
};

}  // namespace loamridge
