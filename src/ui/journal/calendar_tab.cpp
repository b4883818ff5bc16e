/*
 * Builds the month's text rows from the saved record and the content, then draws a day grid
 * beneath them. The rows and the marks both filter festivals and birthdays by the record's current
 * season, so they change together when the season does. The grid finds its top edge by calling
 * rows again and counting, which ties its position to the number of lines produced. Without a game
 * or content the rows are empty and no grid is drawn.
 */
#include "ui/journal/calendar_tab.hpp"

#include <algorithm>

#include "platform/system.hpp"
#include "record/calendar.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "ui/journal/journal.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"

namespace loamridge {

namespace {

std::string item_name(const ContentDb& content, const std::string& id) {
  const Json& name = json::at(content.item(id), "name");
  return name.is_string() ? name.get<std::string>() : id;
}

bool lists(const Json& list, const std::string& value) {
  return std::any_of(list.begin(), list.end(), [&](const Json& v) { return v.is_string() && v.get<std::string>() == value; });
}

}  // namespace

std::set<int> calendar_marks(const GameState& game, const ContentDb& content) {
  std::set<int> marks;
  for (int day = 1; day <= Calendar::DAYS_PER_SEASON; ++day) {
    const std::string weekday = Calendar::day_of_week(day);
    // These two weekdays match the fixed Monday and Sunday lines that rows prints.
    if (weekday == "mon" || weekday == "sun") marks.insert(day);
  }
  const std::string season = json::get_str(game.data, "season", "spring");
  for (const Json& festival : json::get_arr(content.section("festivals"), "festivals")) {
    // The set keeps one entry when a festival falls on a Sunday or shares its day with a birthday.
    if (json::get_str(festival, "season") == season) marks.insert(static_cast<int>(json::get_int(festival, "day")));
  }
  for (const Json& npc : json::get_arr(content.section("npcs"), "npcs")) {
    const Json& birthday = json::get_obj(npc, "birthday");
    if (json::get_str(birthday, "season") == season) marks.insert(static_cast<int>(json::get_int(birthday, "day")));
  }
  return marks;
}

std::vector<JournalRow> CalendarTab::rows(const JournalContext& ctx) const {
  std::vector<JournalRow> out;
  if (!ctx.game || !ctx.content) return out;
  const Json& record = ctx.game->data;
  const ContentDb& content = *ctx.content;
  const std::string season = json::get_str(record, "season", "spring");
  const std::int64_t day = json::get_int(record, "day", 1);
  out.push_back({printf_text("%s, year %lld · today %lld (%s)", capitalize_words(season).c_str(),
                             static_cast<long long>(json::get_int(record, "year", 1)), static_cast<long long>(day),
                             Calendar::day_of_week(day).c_str())});
  out.push_back({"Every Monday; 2 new shelter requests"});
  out.push_back({"Every Sunday; Shelter Market; 12:00-15:00"});
  const Json& stock = json::get_arr(content.vendor("market"), "stock");
  for (int week = 1; week <= 4; ++week) {
    std::string items;
    for (const Json& entry : stock) {
      if (json::get_int(entry, "week") != week) continue;
      const Json& seasons = json::at(entry, "seasons");
      // An entry with no seasons array is listed in every season; one naming only spring is left
      // out in summer.
      if (seasons.is_array() && !lists(seasons, season)) continue;
      const std::int64_t qty = json::get_int(entry, "qty", 1);
      if (!items.empty()) items += " · ";
      // A quantity of 1 is left unsaid: Oats with qty 3 and price 40 reads Oats x3 40g. The inner
      // c_str stays valid because its temporary lives until the whole statement ends.
      items += printf_text("%s%s %lldg", item_name(content, json::get_str(entry, "item")).c_str(),
                           qty > 1 ? printf_text(" x%lld", static_cast<long long>(qty)).c_str() : "",
                           static_cast<long long>(json::get_int(entry, "price")));
    }
    // A row is added even for a week with no matching stock, so the four market lines keep their
    // places.
    out.push_back({printf_text("W%d market · %s", week, items.c_str())});
  }
  for (const Json& festival : json::get_arr(content.section("festivals"), "festivals")) {
    if (json::get_str(festival, "season") != season) continue;
    out.push_back({printf_text("day %lld · %s", static_cast<long long>(json::get_int(festival, "day")),
                               json::get_str(festival, "name").c_str())});
  }
  for (const Json& npc : json::get_arr(content.section("npcs"), "npcs")) {
    const Json& birthday = json::get_obj(npc, "birthday");
    if (json::get_str(birthday, "season") != season) continue;
    out.push_back({printf_text("day %lld · %s's birthday", static_cast<long long>(json::get_int(birthday, "day")),
                               json::get_str(npc, "name", json::get_str(npc, "id")).c_str())});
  }
  return out;
}

void CalendarTab::draw_over_lines(Canvas& canvas, const JournalContext& ctx) const {
  if (!ctx.game || !ctx.content || !ctx.journal) return;
  const Journal& j = *ctx.journal;
  const Vec2 v = j.view_size();
  // Nine rows give 108 + 198 - 6 = 300. The 22 per row has to agree with the spacing of the text
  // lines, or the grid would drift from them.
  const double top = 108 + 22.0 * static_cast<double>(rows(ctx).size()) - 6;
  const double bottom = v.y - 56;
  if (bottom - top < 62) return;
  const double column = (v.x - 72) / 7;
  // The minimum of 62 checked above leaves rows of at least (62 - 16) / 4 = 11.5; with more space
  // they stop growing at 26.
  const double row_height = std::min(26.0, (bottom - top - 16) / 4);
  const double left = 36;
  const int head_size = j.font_size(9);
  for (std::size_t c = 0; c < Calendar::DAYS_OF_WEEK.size(); ++c) {
    Paint::text(canvas, {left + column * static_cast<double>(c), top + 10}, Calendar::DAYS_OF_WEEK[c],
                {head_size, Palette::INK.with_alpha(0.6f), HAlign::center, column - 4});
  }
  const std::int64_t today = json::get_int(ctx.game->data, "day", 1);
  const std::set<int> marks = calendar_marks(*ctx.game, *ctx.content);
  const int number_size = j.font_size(10);
  for (int d = 1; d <= Calendar::DAYS_PER_SEASON; ++d) {
    // Day 9 gives column 1, week 1 and day 28 gives column 6, week 3, so 28 days fill the four
    // rows that row_height was divided for.
    const int col = (d - 1) % 7, week = (d - 1) / 7;
    const Rect2 cell = Paint::pixel_rect({left + column * col, top + 16 + week * row_height, column - 3, row_height - 3});
    const bool is_today = d == today;
    // Today takes precedence over a mark, and its number switches to the paper colour to stand out
    // from the accent fill.
    canvas.draw_rect(cell, is_today             ? Palette::ACCENT
                           : marks.count(d) > 0 ? Palette::GOLD.with_alpha(0.42f)
                                                : Palette::PAPER_DARK.with_alpha(0.45f));
    Paint::text(canvas, {cell.x, cell.bottom() - 4}, std::to_string(d),
                {number_size, is_today ? Palette::PAPER : Palette::INK, HAlign::center, cell.w});
  }
}

}  // namespace loamridge
