// The interface's text kit: the game's voice, scaled font sizes, measuring with a fallback
// when no font loads, and the word wrap and ellipsis every screen shares.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.hpp"

namespace loamridge {

// The text lower-cased but for the control words GOAL, BOOK, BAG, USE and TALK standing as
// whole capital words (no ASCII letter, digit or underscore on either side). Idempotent.
std::string normalize_voice_text(std::string_view text);

// A base font size times the text scale: nearest whole number, halves away from zero, at least 1.
int scaled_size(double base, double scale);

// A text's width when no font is available; each caller has its own estimate.
using NoFontWidth = std::function<double(std::string_view text, int size)>;
// `per_char` pixels per code point, plus `fixed`.
NoFontWidth per_char_width(double per_char, double fixed = 0.0);
// Code points × size × factor.
NoFontWidth size_factor_width(double factor);
// One width for any text.
NoFontWidth fixed_width(double width);

// Measures with the default font of the canvas a screen draws on, so layout queries work
// between frames. Without a canvas, or when the default font does not load, widths come from
// the caller's estimate.
class TextMeasure {
 public:
  TextMeasure() = default;
  explicit TextMeasure(Canvas* canvas) : _canvas(canvas) {}

  Canvas* canvas() const { return _canvas; }
  bool has_font() const;
  double width(std::string_view text, int size, const NoFontWidth& no_font) const;
  // Ascent plus descent of the default font; the size itself without a font.
  double line_height(int size) const;

 private:
  Canvas* _canvas = nullptr;
};

// Width of a text at a size, bound once for the wrapping and cutting helpers.
using WidthOf = std::function<double(std::string_view text)>;
WidthOf width_of(const TextMeasure& measure, int size, NoFontWidth no_font);

// Lines of a text: paragraphs at line breaks, trimmed; runs of empty paragraphs give one empty
// line (none at the start or end); words filled greedily, the joined line measured; a word
// wider than the maximum broken per code point.
std::vector<std::string> wrap_text(std::string_view text, double max_width, const WidthOf& width);

// The text when it fits, else its longest leading part (per code point, trailing blanks
// dropped) that fits together with "…", then "…"; "…" alone when not one character fits.
std::string ellipsize(std::string_view text, double max_width, const WidthOf& width);

// Byte offsets of each code point's start, and the text's size at the end.
std::vector<std::size_t> code_point_offsets(std::string_view text);

// The text with blanks, tabs and line breaks taken off both ends.
std::string_view trim_blanks(std::string_view text);

}  // namespace loamridge
