/*
 * Prepares text for display: it lowers case except for a few control words, measures width, and
 * wraps or shortens strings to fit. Widths come from the canvas when it has a font and otherwise
 * from a replaceable estimate, and wrapping and shortening see only the resulting width function.
 * Both cut at code point offsets, so a valid UTF-8 character is never split.
 */
#include "ui/text.hpp"

#include <algorithm>
#include <array>

#include "record/text_format.hpp"
#include "sim/rules.hpp"

namespace loamridge {

namespace {

constexpr std::array<std::string_view, 5> CONTROL_WORDS = {"GOAL", "BOOK", "BAG", "USE", "TALK"};
constexpr std::string_view ELLIPSIS = "…";
// U+0130 lowers to an ASCII "i"; as a neighbour it counts as the letter it becomes, so a
// second pass over the result protects nothing the first did not.
constexpr std::string_view DOTTED_I = "\xC4\xB0";

// Digits and underscores count as part of a word, so "BAG_2" and "BAG2" are lowered. Other
// non-ASCII letters do not count, apart from the one handled below.
bool is_word_byte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool word_before(std::string_view text, std::size_t at) {
  if (at == 0) return false;
  if (is_word_byte(text[at - 1])) return true;
  return at >= 2 && text.substr(at - 2, 2) == DOTTED_I;
}

bool word_after(std::string_view text, std::size_t at) {
  if (at >= text.size()) return false;
  if (is_word_byte(text[at])) return true;
  return text.substr(at, 2) == DOTTED_I;
}

// The length of the control word standing whole at `at`, or 0.
std::size_t control_word_at(std::string_view text, std::size_t at) {
  // A word must stand alone: BAG matches in "Open BAG" but not in "BAGS". No entry is a prefix of
  // another, so their order does not matter.
  for (const auto word : CONTROL_WORDS) {
    if (text.substr(at, word.size()) != word) continue;
    if (word_before(text, at) || word_after(text, at + word.size())) continue;
    return word.size();
  }
  return 0;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// Copies control words as they are and lowers the runs between them: "Open BAG NOW" becomes "open
// BAG now". Runs are cut only next to ASCII capitals, so a multi-byte character reaches the
// lowering whole.
std::string normalize_voice_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t run_start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = text[i] >= 'A' && text[i] <= 'Z' ? control_word_at(text, i) : 0;
    if (n == 0) {
      ++i;
      continue;
    }
    out += lower_text(text.substr(run_start, i - run_start));
    out.append(text.substr(i, n));
    i += n;
    run_start = i;
  }
  out += lower_text(text.substr(run_start));
  return out;
}

int scaled_size(double base, double scale) {
  const std::int64_t size = Rules::round_half_away(base * scale);
  // The floor of 1 keeps a tiny scale from producing a size of zero.
  return static_cast<int>(std::max<std::int64_t>(1, size));
}

NoFontWidth per_char_width(double per_char, double fixed) {
  return [per_char, fixed](std::string_view text, int) {
    return fixed + per_char * static_cast<double>(utf8_code_points(text).size());
  };
}

// Estimates by code points, not bytes: 10 characters at size 20 with factor 0.55 give 110.
NoFontWidth size_factor_width(double factor) {
  return [factor](std::string_view text, int size) {
    return static_cast<double>(utf8_code_points(text).size()) * size * factor;
  };
}

NoFontWidth fixed_width(double width) {
  return [width](std::string_view, int) { return width; };
}

bool TextMeasure::has_font() const { return _canvas != nullptr && _canvas->has_font(""); }

double TextMeasure::width(std::string_view text, int size, const NoFontWidth& no_font) const {
  if (has_font()) return _canvas->measure_text(text, "", size).x;
  // With neither font nor estimate each text measures 0, so it fits any limit that is not
  // negative.
  return no_font ? no_font(text, size) : 0.0;
}

double TextMeasure::line_height(int size) const {
  if (has_font()) return _canvas->font_metrics("", size).height();
  return static_cast<double>(size);
}

WidthOf width_of(const TextMeasure& measure, int size, NoFontWidth no_font) {
  // The measure is copied into the closure, so a temporary may be passed in.
  return [measure, size, no_font = std::move(no_font)](std::string_view text) {
    return measure.width(text, size, no_font);
  };
}

// Returns the start of each character plus the total length, so n characters give n + 1 entries:
// "aé" gives 0, 1, 3. A byte that starts no complete sequence counts as one character.
std::vector<std::size_t> code_point_offsets(std::string_view text) {
  std::vector<std::size_t> out;
  std::size_t i = 0;
  while (i < text.size()) {
    out.push_back(i);
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    bool ok = true;
    if (c >= 0x80) {
      if ((c & 0xE0) == 0xC0) extra = 1;
      else if ((c & 0xF0) == 0xE0) extra = 2;
      else if ((c & 0xF8) == 0xF0) extra = 3;
      else ok = false;
      // The bound is checked before the continuation bytes are read, so a sequence cut off at the
      // end is not read past.
      ok = ok && i + extra < text.size();
      for (std::size_t k = 1; ok && k <= extra; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) ok = false;
      }
    }
    i += ok ? extra + 1 : 1;
  }
  out.push_back(text.size());
  return out;
}

std::string_view trim_blanks(std::string_view text) {
  std::size_t a = 0;
  std::size_t b = text.size();
  while (a < b && is_blank(text[a])) ++a;
  while (b > a && is_blank(text[b - 1])) --b;
  return text.substr(a, b - a);
}

std::vector<std::string> wrap_text(std::string_view text, double max_width, const WidthOf& width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The equal case handles the empty piece after a final newline; start then passes the size and
  // the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view paragraph = trim_blanks(text.substr(start, end - start));
    start = end + 1;

    if (paragraph.empty()) {
      // Runs of blank lines shrink to one, and none is added at the top. The loop at the end
      // removes trailing ones.
      if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
      continue;
    }
    std::string current;
    std::size_t w = 0;
    while (w < paragraph.size()) {
      const std::size_t next = std::min(paragraph.find(' ', w), paragraph.size());
      const std::string_view word = paragraph.substr(w, next - w);
      w = next + 1;
      if (word.empty()) continue;
      if (current.empty()) {
        current = word;
      } else {
        std::string joined = current + " " + std::string(word);
        if (width(joined) <= max_width) {
          current = std::move(joined);
        } else {
          lines.push_back(std::move(current));
          current = word;
        }
      }
      // Splits a word too wide for a line. At 10 per character and a limit of 30, "abcdefg" pushes
      // "abc" and "def" and keeps "g" for the next words to join.
      while (width(current) > max_width) {
        const auto offsets = code_point_offsets(current);
        if (offsets.size() <= 2) break;  // one character stays whatever its width
        // Starting at 1 means each pass removes at least one character, so the loop ends even when
        // a single one is too wide.
        std::size_t keep = 1;
        while (keep + 1 < offsets.size() - 1 && width(std::string_view(current).substr(0, offsets[keep + 1])) <= max_width) {
          ++keep;
        }
        lines.push_back(current.substr(0, offsets[keep]));
        current.erase(0, offsets[keep]);
      }
    }
    if (!current.empty()) lines.push_back(std::move(current));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// At 10 per character, dots included, and a limit of 50, "Old Map Case" keeps 4 characters; the
// trailing space is then dropped, giving "Old…".
std::string ellipsize(std::string_view text, double max_width, const WidthOf& width) {
  if (width(text) <= max_width) return std::string(text);
  const double dots = width(ELLIPSIS);
  const auto offsets = code_point_offsets(text);
  std::size_t keep = 0;
  for (std::size_t k = 1; k + 1 < offsets.size(); ++k) {
    if (width(text.substr(0, offsets[k])) + dots > max_width) break;
    keep = k;
  }
  // The dots are returned even when they alone exceed the limit.
  if (keep == 0) return std::string(ELLIPSIS);
  std::string_view part = text.substr(0, offsets[keep]);
  while (!part.empty() && is_blank(part.back())) part.remove_suffix(1);
  return std::string(part) + std::string(ELLIPSIS);
}

}  // namespace loamridge
