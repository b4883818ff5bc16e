/*
 * Runs lower_text over a table of inputs and checks each output twice, once directly and once on
 * text that is already lowered.
 */
#include "record/text_format.hpp"

#include <gtest/gtest.h>

namespace loamridge {
namespace {

TEST(LowerTextTest, LowersLatinCapitalsAndPassesEverythingElse) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // The invalid strings are joined from pieces because a hex escape swallows every hex digit after
  // it, so \xC3 written directly before B would be read as one longer escape.
  const Case cases[] = {
      {"ascii", "Hello WORLD 42_x", "hello world 42_x"},
      {"latin-1", "ÀÉÎÕÜÞ", "àéîõüþ"},
      {"times sign stays", "×", "×"},
      {"sharp s and lower letters stay", "ßàÿ", "ßàÿ"},
      {"extended-a even run", "ĀĒĜŊŒŶ", "āēĝŋœŷ"},
      {"extended-a odd run", "ĹĽŁŃŇŹŻŽ", "ĺľłńňźżž"},
      {"dotted capital i", "İstanbul", "istanbul"},
      {"y with diaeresis", "Ÿ", "ÿ"},
      {"kra and long s stay", "ĸſ", "ĸſ"},
      {"other code points", "· × — ● ▼ Ω Я", "· × — ● ▼ Ω Я"},
      {"invalid bytes", std::string("A\xC3") + "B\xFF\x80" + "C", std::string("a\xC3") + "b\xFF\x80" + "c"},
      {"lead byte at the end", std::string("Z\xC4"), std::string("z\xC4")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lower_text(c.in), c.out) << c.name;
    EXPECT_EQ(lower_text(lower_text(c.in)), c.out) << c.name;
  }
}

}  // namespace
}  // namespace loamridge
