// The shop: every vendor's counter, BUY and SELL. Unlike the other screens it calls the rules
// itself, one call per activation, then tells the controller by a signal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/json.hpp"
#include "platform/signal.hpp"
#include "ui/screen.hpp"

namespace loamridge {

class ContentDb;
class GameState;

struct ShopRow {
  std::string kind;  // "stock", "upgrade", "tool", "service" or "sell"
  std::string id;
  Json item;  // sell rows: the stack with qty 1
  std::string label;  // before the voice rule
};

// The rows of a mode (0 BUY, 1 SELL) for a vendor, rebuilt from the record and the content.
std::vector<ShopRow> shop_rows(const GameState& game, const ContentDb& content, std::string_view vendor, int mode);
// The notice for a refusal code.
std::string shop_refusal_text(const GameState& game, std::string_view code);

class ShopMenu : public Screen {
 public:
  static constexpr std::string_view NAME = "ShopMenu";
  static constexpr std::string_view ROW_PAINT_SWITCH = "LOAMRIDGE_REDPROOF_SHOP_ROW_PAINT";
  ShopMenu();

  void configure(GameState* game, const ContentDb* content);
  void open(std::string_view vendor_id);

  Signal<const std::string&> transaction;
  Signal<> denied;

  int mode = 0;  // 0 BUY, 1 SELL
  Json last_transaction_events = Json::array();

  std::vector<ShopRow> rows() const;
  Rect2 panel_rect() const;
  Rect2 close_rect() const;
  Rect2 mode_rect(int index) const;
  Rect2 page_rect(int direction) const;
  Rect2 row_rect(int visible_index) const;
  int shown_rows() const;
  std::vector<PointerRegion> pointer_regions() const;
  std::string pointer_element_at(Vec2 point) const;
  std::vector<PointerRegion> pixel_evidence_claims() const;
  int selected() const { return _selected; }
  int scroll() const { return _scroll; }
  const std::string& notice() const { return _notice; }
  const std::string& vendor_id() const { return _vendor; }
  std::string footer() const;

  void sync() override;

 protected:
  void key_press(const InputEvent& event) override;
  bool pointer_press(Vec2 point, const InputEvent& event) override;
  void paint(Canvas& canvas) override;

 private:
  void activate();
  void set_mode(int value);
  void move(int by);
  void page(int direction);
  void keep_in_view(int count);

  GameState* _game = nullptr;
  const ContentDb* _content = nullptr;
  std::string _vendor;
  int _selected = 0;
  int _scroll = 0;
  std::string _notice;
};

}  // namespace loamridge
