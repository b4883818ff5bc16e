/*
 * Formats the collection progress computed by Almanac::progress as plain text rows, one overall
 * line followed by one line per section, rebuilt from the record at each call.
 */
#include "ui/journal/almanac_tab.hpp"

#include <cmath>

#include "platform/system.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/mail.hpp"

namespace loamridge {

std::vector<JournalRow> AlmanacTab::rows(const JournalContext& ctx) const {
  std::vector<JournalRow> out;
  if (!ctx.game || !ctx.content) return out;
  const Json progress = Almanac::progress(ctx.game->data, *ctx.content);
  // pct is a fraction, so 0.375 becomes 37.5 and lround shows 38%.
  out.push_back({printf_text("Collections · %lld/%lld · %d%%", static_cast<long long>(json::get_int(progress, "found")),
                             static_cast<long long>(json::get_int(progress, "total")),
                             static_cast<int>(std::lround(json::get_num(progress, "pct") * 100)))});
  for (const Json& section : json::get_arr(progress, "sections")) {
    long long found = 0;
    for (const auto& [id, count] : json::get_obj(section, "have").items()) {
      // An id listed with a count of zero is not found: {a: 2, b: 0} against three ids shows 1/3.
      if (json::whole_or(count, 0) > 0) ++found;
    }
    out.push_back({printf_text("%s · %lld/%lld", capitalize_words(json::get_str(section, "id")).c_str(), found,
                               static_cast<long long>(json::get_arr(section, "ids").size()))});
  }
  return out;
}

}  // namespace loamridge
