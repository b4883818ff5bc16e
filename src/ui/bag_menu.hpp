// The bag screen: every slot as a grid, the selected stack's details and the five favourites.
// It changes nothing itself; pinning and eating go to the controller as signals.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/json.hpp"
#include "platform/signal.hpp"
#include "ui/item_icons.hpp"
#include "ui/screen.hpp"

namespace loamridge {

class ContentDb;
class GameState;

// Rectangles keep their exact values (half pixels included); only drawing rounds.
struct BagLayout {
  Rect2 panel;
  Rect2 close;
  std::vector<Rect2> slots;
  Rect2 footer;
  Rect2 eat;
  std::vector<Rect2> favourites;
  int rows = 0;
};
BagLayout bag_layout(Vec2 view, int capacity);

// The quantity badge in a box of the given rectangle, and its font size.
struct Badge {
  Rect2 rect;
  int size = 9;
};
Badge stack_badge(const Rect2& box, std::int64_t qty, double text_scale, const TextMeasure& measure);

class BagMenu : public Screen {
 public:
  static constexpr std::string_view NAME = "BagMenu";
  BagMenu();

  void configure(GameState* game, const ContentDb* content);
  void open(int selected_index = 0, int active_favourite = 0);

  Signal<int, int> favourite_requested;  // favourite index, inventory index
  Signal<int> item_used;

  int capacity() const;
  BagLayout layout() const { return bag_layout(view_size(), capacity()); }
  std::string pointer_element_at(Vec2 point) const;
  std::vector<PointerRegion> pixel_evidence_claims() const;
  std::string stack_badge_text(int slot) const;
  Rect2 stack_badge_rect(const Rect2& slot_rect, std::int64_t qty) const;
  int selected() const { return _selected; }
  int target_favourite() const { return _target; }
  bool selected_edible() const;
  // The two footer lines for the selected slot, through the voice rule.
  std::vector<std::string> footer_lines() const;
  // How many item pictures were looked for (each id once).
  std::size_t art_lookups() const { return _icons.lookups(); }

 protected:
  void key_press(const InputEvent& event) override;
  bool pointer_press(Vec2 point, const InputEvent& event) override;
  void paint(Canvas& canvas) override;

 private:
  const Json& stack_at(int slot) const;
  bool is_edible(const Json& stack) const;
  void pin(int favourite);
  void eat();
  TexturePtr art_for(const std::string& id);
  void paint_stack(Canvas& canvas, const Rect2& box, const Json& stack);

  GameState* _game = nullptr;
  const ContentDb* _content = nullptr;
  int _selected = 0;
  int _target = 0;
  ItemIcons _icons;
};

}  // namespace loamridge
