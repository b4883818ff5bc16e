// The journal: one full-window book of twelve tabs over the record. The frame owns the tab
// strip, selection, scrolling, keys, pointer regions, the notice line and the footer; each
// tab's rows and actions live in its own file beside this one.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.hpp"
#include "platform/signal.hpp"
#include "ui/journal/journal_tab.hpp"
#include "ui/screen.hpp"

namespace loamridge {

class SettingsTab;
struct DepthCardRow;

class Journal : public Screen {
 public:
  static constexpr std::string_view NAME = "Journal";
  static constexpr std::string_view TITLE = "LOAMRIDGE JOURNAL";
  static constexpr int TAB_PACK = 0, TAB_SKILLS = 1, TAB_FRIENDS = 2, TAB_SCENTS = 3, TAB_BUNDLES = 4,
                       TAB_REQUESTS = 5, TAB_RESIDENTS = 6, TAB_MAIL = 7, TAB_ALMANAC = 8, TAB_CALENDAR = 9,
                       TAB_CRAFT = 10, TAB_SETTINGS = 11;
  static constexpr int TAB_COUNT = 12;
  static constexpr int TAB_FONT_MIN = 8;
  static constexpr std::string_view RECOVERY_NOTICE =
      "Previous save recovered · today's file was unreadable, so the last good day was restored.";

  Journal();
  ~Journal() override;

  Signal<const Json&> item_activated;  // a deep copy of the PACK stack
  Signal<const Json&> state_changed;  // the events of the action

  void configure(GameState* game, const ContentDb* content);
  void open(int start_tab = TAB_PACK);

  int tab() const { return _tab; }
  int selection() const { return _selection; }
  int scroll_offset() const { return _scroll; }
  const std::string& notice() const { return _notice; }
  bool confirming_import() const;
  const JournalTab& tab_page(int index) const { return *_tabs[static_cast<std::size_t>(index)]; }
  SettingsTab& settings_tab() { return *_settings; }

  std::vector<JournalRow> rows() const;
  bool row_selectable(int index) const;
  // The cards of BUNDLES, REQUESTS or RESIDENTS; empty for any other tab.
  std::vector<DepthCardRow> depth_card_state(int page_tab) const;
  int visible_rows() const;

  // Geometry from the window, at each use.
  Rect2 panel_rect() const;
  Rect2 close_rect() const;
  Rect2 tab_rect(int index) const;
  Rect2 page_rect(int direction) const;
  Rect2 line_row_rect(int visible_index) const;
  Rect2 skill_card_rect(int index) const;
  Rect2 friend_card_rect(int index) const;
  Rect2 depth_card_rect(int visible_index) const;
  Rect2 painted_row_rect(int visible_index) const;

  std::vector<PointerRegion> pointer_regions() const;
  std::string pointer_element_at(Vec2 point) const;
  std::vector<PointerRegion> pixel_evidence_claims() const;

  std::string tab_label(int index) const;
  int unread_mail() const;
  double tab_cell_width() const;
  double tab_text_width() const;
  int tab_font_size() const;
  double text_width(std::string_view text, int size) const;
  double content_width() const;
  std::string ellipsize(std::string_view text, double max_width, int size) const;
  std::vector<std::string> wrap_text(std::string_view text, double max_width, int size) const;

  // An icon's art, loaded on first use and kept for the life of the screen, misses too.
  const TexturePtr& icon_texture(const std::string& path) const;
  // The chrome skill and depth cards share; `icon` is loaded once and kept, misses too.
  void draw_progress_card_chrome(Canvas& canvas, const Rect2& card, bool selected, const std::string& icon,
                                 double progress, const Rect2& bar, bool gold_outline) const;

  void set_tab(int index);
  void sync() override;

 protected:
  void key_press(const InputEvent& event) override;
  bool pointer_press(Vec2 point, const InputEvent& event) override;
  void paint(Canvas& canvas) override;

 private:
  JournalContext context() const;
  void activate(int row);
  void move_selection(int direction);
  void scroll_page(int direction);
  void ensure_visible(int count);
  int snap_selection(int index, const std::vector<JournalRow>& list) const;
  void cancel_import();
  void paint_lines(Canvas& canvas, const std::vector<JournalRow>& list);

  GameState* _game = nullptr;
  const ContentDb* _content = nullptr;
  std::array<std::unique_ptr<JournalTab>, TAB_COUNT> _tabs;
  SettingsTab* _settings = nullptr;
  int _tab = 0;
  int _selection = 0;
  int _scroll = 0;
  std::string _notice;
  mutable std::map<std::string, TexturePtr, std::less<>> _icons;
  std::vector<JournalRow> _synced_rows;  // built by the last sync(), which every draw runs first
};

}  // namespace loamridge
