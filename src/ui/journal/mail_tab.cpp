/*
 * Turns the mail in the record into journal rows: a header for each letter, and wrapped body lines
 * under the one that is open. Letter texts come from the content, while the record's entry
 * supplies the id, the read mark and the values for placeholders. letter_body() fills the text in,
 * and both the header's subject and the body lines start from it. rows() and row_entries() walk
 * the mail in parallel and have to yield the same number of rows, because activate() uses the
 * second to find which letter a row of the first belongs to.
 */
#include "ui/journal/mail_tab.hpp"

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/mail.hpp"
#include "ui/journal/journal.hpp"

namespace loamridge {

namespace {

constexpr std::string_view EMPTY_TEXT = "No letters yet. The post arrives in the morning.";

// Searches the list in order and takes the first match. An unknown id gives an empty object, so
// callers can read fields without a null test and end up with an empty body.
const Json& letter_of(const ContentDb& content, const std::string& id) {
  for (const Json& letter : json::get_arr(content.section("mail"), "letters")) {
    if (json::get_str(letter, "id") == id) return letter;
  }
  return json::empty_object();
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  // The search resumes after the inserted text, so a replacement that contains `from` is not
  // expanded again. An empty `from` would match without end, hence the early return.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

std::vector<std::string> body_lines(const JournalContext& ctx, const Json& entry) {
  const std::string body = letter_body(*ctx.game, *ctx.content, entry);
  if (!ctx.journal) return {body};
  const Journal& j = *ctx.journal;
  const int size = j.font_size(13);
  // Makes room for the two blanks that rows() puts before each line. Size 13 has to match the one
  // paint_lines draws with, or wrapped lines would be cut.
  const double width = std::max(80.0, j.content_width() - j.text_width("  ", size));
  return j.wrap_text(body, width, size);
}

}  // namespace

std::string letter_body(const GameState& game, const ContentDb& content, const Json& entry) {
  const std::string id = json::get_str(entry, "id");
  const Json& letter = letter_of(content, id);
  std::string body = json::get_str(letter, "body");
  if (body.find('{') == std::string::npos) return body;
  std::string recipient = json::get_str(entry, "recipient");
  // The entry's own recipient wins; otherwise a flag named after the letter is tried, such as
  // "harvest_recipient" for the id "harvest". A villager without a name is shown by id.
  if (recipient.empty()) recipient = json::get_str(json::get_obj(game.data, "flags"), id + "_recipient");
  if (!recipient.empty()) replace_all(body, "{recipient}", json::get_str(content.npc(recipient), "name", recipient));
  if (json::get_str(letter, "type") == "ledger") {
    const Json& stored = json::at(entry, "fills");
    // Fills stored with the entry keep an old ledger's figures fixed; without them they are worked
    // out from the present game. A value of 40 under "gold" turns "{gold}" into "40". Strings skip
    // dump(), which would add quotes.
    const Json fills = stored.is_object() ? stored : Mail::ledger_fills(game);
    for (const auto& [name, value] : fills.items())
      replace_all(body, "{" + name + "}", value.is_string() ? value.get<std::string>() : value.dump());
  }
  return body;
}

std::string letter_subject(const std::string& body) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= body.size()) {
    // On the last line find() returns npos, which min() turns into the text's end; `start` then
    // passes the end and the loop stops.
    const std::size_t end = std::min(body.find('\n', start), body.size());
    const std::string_view line = trim_blanks(std::string_view(body).substr(start, end - start));
    if (!line.empty()) lines.emplace_back(line);
    start = end + 1;
  }
  if (lines.empty()) return "(the ink has faded.)";
  std::string subject = lines[0];
  // A short first line ending in a comma or full stop counts as a greeting. "Dear Ann," followed
  // by "The well is dry. Bring rope." gives the subject "The well is dry."
  const bool salutation = lines.size() >= 2 && code_point_offsets(subject).size() - 1 <= 24 &&
                          (subject.back() == ',' || subject.back() == '.');
  if (salutation) subject = lines[1];
  const std::size_t period = subject.find(". ");
  if (period != std::string::npos && period > 0 && period + 2 < subject.size()) subject = subject.substr(0, period + 1);
  return subject;
}

// Maps each row to its mail index: three letters with the second open on two lines give 0, 1, 1,
// 1, 2. The lone -1 stands for the empty-mailbox row.
std::vector<int> MailTab::row_entries(const JournalContext& ctx) const {
  std::vector<int> out;
  const Json& mail = json::get_arr(ctx.game->data, "mail");
  if (mail.empty()) return {-1};
  for (std::size_t i = 0; i < mail.size(); ++i) {
    out.push_back(static_cast<int>(i));
    if (static_cast<int>(i) == _open && mail[i].is_object()) {
      for (std::size_t k = 0; k < body_lines(ctx, mail[i]).size(); ++k) out.push_back(static_cast<int>(i));
    }
  }
  return out;
}

std::vector<JournalRow> MailTab::rows(const JournalContext& ctx) const {
  if (!ctx.game || !ctx.content) return {};
  const Json& mail = json::get_arr(ctx.game->data, "mail");
  if (mail.empty()) return {{std::string(EMPTY_TEXT)}};
  std::vector<JournalRow> out;
  for (std::size_t i = 0; i < mail.size(); ++i) {
    const Json& entry = mail[i];
    if (!entry.is_object()) {
      // A malformed entry still takes one row, which keeps later rows in line with row_entries().
      out.push_back({"  Roride Post — (the ink has faded.)"});
      continue;
    }
    const Json& letter = letter_of(*ctx.content, json::get_str(entry, "id"));
    const std::string from = json::get_str(letter, "from", "Roride Post");
    // Only a boolean true counts as read; a different value shows the unread mark.
    const bool read = json::at(entry, "read") == Json(true);
    std::string header = printf_text("%s %s — %s", read ? " " : "●", from.c_str(),
                                     letter_subject(letter_body(*ctx.game, *ctx.content, entry)).c_str());
    if (ctx.journal) {
      const Journal& j = *ctx.journal;
      header = j.ellipsize(header, j.content_width(), j.font_size(13));
    }
    out.push_back({header});
    if (static_cast<int>(i) == _open) {
      for (const std::string& line : body_lines(ctx, entry)) out.push_back({"  " + line, false, true});
    }
  }
  return out;
}

void MailTab::activate(JournalContext& ctx, int row) {
  if (!ctx.game || !ctx.content) return;
  const auto entries = row_entries(ctx);
  // The -1 of the empty-mailbox row is refused here, before it could be used as an index.
  if (row < 0 || row >= static_cast<int>(entries.size()) || entries[static_cast<std::size_t>(row)] < 0) return;
  const int index = entries[static_cast<std::size_t>(row)];
  Mail::mark_read_at(ctx.game->data, static_cast<std::size_t>(index));
  // One letter at most is open: activating it again closes it, and another letter takes its place.
  // The entry is marked read and the game saved in both cases.
  _open = _open == index ? -1 : index;
  ctx.game->save_game("menu");
}

}  // namespace loamridge
