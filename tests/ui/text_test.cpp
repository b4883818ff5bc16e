/*
 * Pins the text helpers: lowering text around capital control words, scaling sizes, wrapping and
 * cutting. Wrapping and cutting take their width measure as a callback, so plain arithmetic stands
 * in for a font. The TextMeasure test instead uses a RecordingCanvas, whose default font is
 * switched off to reach the caller's estimate.
 */
#include "ui/text.hpp"

#include <gtest/gtest.h>

#include "platform/recording_canvas.hpp"

namespace loamridge {
namespace {

// ASCII letters, digits and underscores touching a control word make it ordinary text, so USE2 is
// lowered. Punctuation, non-ASCII letters such as é and stray bytes end a word, so éUSE keeps USE.
TEST(VoiceRuleTest, KeepsOnlyWholeCapitalControlWords) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},
      {"Press USE To Dig", "press USE to dig"},
      {"USE the hoe", "USE the hoe"},
      {"Then TALK", "then TALK"},
      {"GOAL: Plant Seeds", "GOAL: plant seeds"},
      {"(BAG), BOOK! TALK?", "(BAG), BOOK! TALK?"},
      {"USED Use BAG_FULL USE2 2USE _USE", "used use bag_full use2 2use _use"},
      {"UseUSE USEuse", "useuse useuse"},
      {"BOOKS GOALS TALKING", "books goals talking"},
      {"GOAL·USE—TALK", "GOAL·USE—TALK"},
      {"éUSE ÉTALK", "éUSE éTALK"},
      {"İUSE", "iuse"},  // the dotted capital lowers to an ASCII letter beside the word
      {"Café ×2 ● ▼", "café ×2 ● ▼"},
      {"A\xFF" "USE\x80" "B", "a\xFF" "USE\x80" "b"},
  };
  for (const Case& c : cases) {
    const std::string once = normalize_voice_text(c.in);
    EXPECT_EQ(once, c.out) << c.in;
    // A second pass must change nothing. Keeping USE in İUSE would give iUSE, which the next pass
    // would lower.
    EXPECT_EQ(normalize_voice_text(once), once) << c.in;
  }
}

TEST(TextKitTest, ScaledSizesRoundHalfAwayAndStayPositive) {
  EXPECT_EQ(scaled_size(12, 1.18), 14);
  EXPECT_EQ(scaled_size(11, 1.18), 13);
  EXPECT_EQ(scaled_size(10, 1.15), 12);  // 11.5 rounds up
  EXPECT_EQ(scaled_size(13, 1.0), 13);
  EXPECT_EQ(scaled_size(0, 1.18), 1);
  EXPECT_EQ(scaled_size(-4, 1.0), 1);
}

TEST(TextKitTest, MeasureFallsBackToTheCallersEstimateWithoutAFont) {
  RecordingCanvas canvas;
  TextMeasure with_font(&canvas);
  EXPECT_TRUE(with_font.has_font());
  EXPECT_EQ(with_font.width("GOAL", 10, per_char_width(6, 28)), 20.0);  // fake font: 0.5 × size
  EXPECT_EQ(with_font.line_height(10), 10.0);
  // The measure keeps a pointer to the canvas and sees this change, so the same object now falls
  // back: 4 × 6 + 28 = 52.
  canvas.default_font = false;
  EXPECT_FALSE(with_font.has_font());
  EXPECT_EQ(with_font.width("GOAL", 10, per_char_width(6, 28)), 52.0);
  EXPECT_EQ(with_font.width("any", 10, fixed_width(180)), 180.0);
  EXPECT_NEAR(with_font.width("abcd", 10, size_factor_width(0.55)), 22.0, 1e-9);
  EXPECT_FALSE(TextMeasure().has_font());
  EXPECT_EQ(TextMeasure().width("é·", 1, per_char_width(6)), 12.0);  // per code point
}

WidthOf chars(double each = 1.0) {
  return [each](std::string_view t) { return each * static_cast<double>(utf8_code_points(t).size()); };
}

// Blank lines at either end vanish and inner runs shrink to one. A long word starts on its own
// line, so "ab" is not topped up from "abcdefgh".
TEST(TextKitTest, WrapFillsGreedilyKeepsOneEmptyLineAndBreaksLongWords) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* in;
    double max;
    Lines out;
  };
  const Case cases[] = {
      {"a\n\n\nb", 10, {"a", "", "b"}},
      {"\n\na", 10, {"a"}},
      {"a\n\n", 10, {"a"}},
      {"", 10, {}},
      {"one two three", 7, {"one two", "three"}},
      {"  spaced   out  ", 20, {"spaced out"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"ab abcdefgh", 4, {"ab", "abcd", "efgh"}},
      {"ééééé", 2, {"éé", "éé", "é"}},
      {"x", 0, {"x"}},  // one character stays even when too wide
  };
  for (const Case& c : cases) EXPECT_EQ(wrap_text(c.in, c.max, chars()), c.out) << c.in;
}

TEST(TextKitTest, WrapMeasuresTheJoinedLineNotASumOfWords) {
  // A kerning-like measure: the joined line is narrower than its words added up.
  const WidthOf tight = [](std::string_view t) { return t.size() <= 1 ? 4.0 : 4.0 * t.size() - 6.0; };
  // The joined line measures 4 × 5 - 6 = 14, exactly the limit, and still fits. Adding single
  // characters would give 20 and split it.
  EXPECT_EQ(wrap_text("ab cd", 14, tight), (std::vector<std::string>{"ab cd"}));
}

// The ellipsis counts towards the limit, so 5 leaves room for four characters, yet it is returned
// even when the limit is 0.
TEST(TextKitTest, EllipsizeKeepsFittingTextAndCutsPerCodePoint) {
  EXPECT_EQ(ellipsize("short", 5, chars()), "short");
  EXPECT_EQ(ellipsize("shorter", 5, chars()), "shor…");
  EXPECT_EQ(ellipsize("ab   cdef", 6, chars()), "ab…");  // trailing blanks dropped
  EXPECT_EQ(ellipsize("ééééé", 3, chars()), "éé…");
  EXPECT_EQ(ellipsize("wide", 1, chars()), "…");
  EXPECT_EQ(ellipsize("wide", 0, chars()), "…");
}

}  // namespace
}  // namespace loamridge
