/*
 * Pins down the exact output of Rng and hash_string, since a changed sequence or hash would change
 * what a given seed produces. The Rng tests compare either known values or the state of a second
 * generator that is advanced by hand.
 */
#include "record/rng.hpp"

#include <gtest/gtest.h>

namespace loamridge {
namespace {

struct SequenceCase {
  std::int64_t seed;
  std::array<double, 3> expected;
};

// First three outputs of the published Mulberry32 reference (JavaScript) for each seed.
TEST(Rng, MatchesTheReferenceSequence) {
  const SequenceCase cases[] = {
      {0, {0.26642920868471265, 0.00032974570058286190, 0.22327202744781971}},
      {1, {0.62707394058816135, 0.0027357211802154779, 0.52744703995995224}},
      {42, {0.60110375192016363, 0.44829055899754167, 0.85246579349040985}},
      {4294967295, {0.89642261411063373, 0.18947825673967600, 0.71565267816185951}},
  };
  for (const auto& c : cases) {
    Rng rng(c.seed);
    for (double expected : c.expected) EXPECT_DOUBLE_EQ(rng.next_float(), expected) << "seed " << c.seed;
  }
}

TEST(Rng, SeedsAreMaskedTo32BitsIncludingNegatives) {
  // 4294967296 is 2^32, so its low 32 bits are 0. In the same way -1 becomes 4294967295 and -2
  // becomes 4294967294.
  EXPECT_EQ(Rng(0), Rng(4294967296LL));
  EXPECT_EQ(Rng(-1).get_state(), 4294967295u);
  Rng a(-1), b(4294967295LL);
  EXPECT_DOUBLE_EQ(a.next_float(), b.next_float());
  Rng c;
  c.set_state(-2);
  EXPECT_EQ(c.get_state(), 4294967294u);
}

TEST(Rng, EachHelperDrawsTheRightNumberOfTimes) {
  Rng reference(7);
  Rng rng(7);

  // A range with one possible result still draws once, and so does chance at 0.0 and 1.0. Skipping
  // those draws would shift every later value.
  EXPECT_EQ(rng.range_int(3, 3), 3);
  reference.next_float();
  EXPECT_EQ(rng, reference);

  EXPECT_FALSE(rng.chance(0.0));
  EXPECT_TRUE(rng.chance(1.0));
  reference.next_float();
  reference.next_float();
  EXPECT_EQ(rng, reference);

  EXPECT_EQ(rng.pick(std::vector<int>{}), std::nullopt);
  EXPECT_TRUE(rng.pick(Json::array()).is_null());
  EXPECT_EQ(rng, reference) << "picking from nothing must not draw";

  std::vector<int> one{5};
  rng.shuffle(one);
  EXPECT_EQ(rng, reference) << "a single element shuffles without drawing";
}

TEST(Rng, ShuffleWalksDownFromTheTop) {
  Rng rng(99);
  Rng mirror(99);
  std::vector<int> values{10, 20, 30};
  rng.shuffle(values);

  std::vector<int> expected{10, 20, 30};
  // The top index 2 swaps with one of three places, then index 1 with one of two. Index 0 has no
  // partner left, hence two draws.
  const auto j2 = static_cast<std::size_t>(mirror.next_float() * 3);
  std::swap(expected[2], expected[j2]);
  const auto j1 = static_cast<std::size_t>(mirror.next_float() * 2);
  std::swap(expected[1], expected[j1]);

  EXPECT_EQ(values, expected);
  EXPECT_EQ(rng, mirror) << "three elements draw twice";

  Json array = Json::array({10, 20, 30});
  Rng json_rng(99);
  json_rng.shuffle(array);
  EXPECT_EQ(array, Json(expected));
}

TEST(Rng, RangeIntCoversBothEnds) {
  // The fixed seed makes the 2000 draws the same on each run.
  Rng rng(1234);
  bool saw_low = false, saw_high = false;
  for (int i = 0; i < 2000; ++i) {
    const auto v = rng.range_int(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 2);
    saw_low |= v == -2;
    saw_high |= v == 2;
  }
  EXPECT_TRUE(saw_low && saw_high);
}

TEST(HashString, MatchesPublishedFnv1aVectors) {
  // The last case works out its hash byte by byte, wrapping at 32 bits. Its bytes are above 0x7F,
  // so sign-extending them would give another result.
  const std::pair<std::string_view, std::uint32_t> cases[] = {
      {"", 0x811C9DC5u},
      {"a", 0xE40C292Cu},
      {"foobar", 0xBF9CF968u},
      // UTF-8 bytes, not code points: "é" is C3 A9.
      {"\xC3\xA9", ((0x811C9DC5u ^ 0xC3u) * 16777619u ^ 0xA9u) * 16777619u},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(hash_string(text), expected) << text;
}

}  // namespace
}  // namespace loamridge
