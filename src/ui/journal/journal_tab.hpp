// What one journal tab gives the frame: its label, its rows rebuilt from the record, how they
// are drawn and what activating one does. The frame owns selection, scrolling and input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/json.hpp"

namespace loamridge {

class ContentDb;
class GameState;
class Host;
class Journal;

struct JournalRow {
  std::string text;  // before the voice rule
  bool selectable = true;
  bool body = false;  // an open letter's body line, drawn lighter
};

// How a tab's rows sit on the page; the frame's geometry follows it.
enum class JournalRowKind { line, skill_card, friend_card, depth_card, single_page };

// What a tab reads, and the answers it leaves for the frame to act on after `activate`.
struct JournalContext {
  GameState* game = nullptr;
  const ContentDb* content = nullptr;
  Host* host = nullptr;  // null in a tree without a host
  bool touch_mode = false;
  Journal* journal = nullptr;  // geometry, text and the card chrome for pages that draw themselves

  std::optional<std::string> notice;
  std::optional<Json> item;  // emitted as `item_activated`, then the journal closes
  std::optional<Json> events;  // emitted as `state_changed`
  bool apply_settings = false;  // the journal re-reads its text scale from the record
};

class JournalTab {
 public:
  virtual ~JournalTab() = default;
  virtual std::string_view label() const = 0;
  virtual JournalRowKind kind() const { return JournalRowKind::line; }
  virtual std::vector<JournalRow> rows(const JournalContext& ctx) const = 0;
  // Card tabs draw their own page; line tabs leave it to the frame.
  virtual void draw_page(Canvas& /*canvas*/, const JournalContext& /*ctx*/) const {}
  // Line tabs may add to the page after the frame has drawn their lines.
  virtual void draw_over_lines(Canvas& /*canvas*/, const JournalContext& /*ctx*/) const {}
  virtual void activate(JournalContext& /*ctx*/, int /*row*/) {}
  // Drops what the tab holds open (a letter) on a tab switch or an opening.
  virtual void reset() {}
};

}  // namespace loamridge
