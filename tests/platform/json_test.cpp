/*
 * Covers the JSON helpers from reading to writing. The readers turn wrong kinds into defaults or
 * nullopt, the writers produce compact text with keys sorted by byte, and the mutators replace
 * values of the wrong kind in place. Json itself keeps members in insertion order, so sorting
 * happens only on output. The last test compares object lookups with a separately kept list of
 * keys while members come and go.
 */
#include "platform/json.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace loamridge {
namespace {

// The lenient reader cuts towards zero (-7.9 gives -7), reads numbers from text, gives 0 for other
// text and stops at the int64 maximum for larger values. The strict one takes only numbers without
// a fraction that fit, so 7.0 passes and 7.9 does not. Null and arrays have no whole number in
// either.
TEST(JsonReaders, WholeNumberLenientVersusStrict) {
  struct Case {
    Json value;
    std::optional<std::int64_t> lenient;
    std::optional<std::int64_t> strict;
  };
  const Case cases[] = {
      {7, 7, 7},
      {7.0, 7, 7},
      {7.9, 7, std::nullopt},
      {-7.9, -7, std::nullopt},
      {"12", 12, std::nullopt},
      {" 12.5 ", 12, std::nullopt},
      {"twelve", 0, std::nullopt},
      {"", 0, std::nullopt},
      {true, 1, std::nullopt},
      {nullptr, std::nullopt, std::nullopt},
      {Json::array(), std::nullopt, std::nullopt},
      {1e300, std::numeric_limits<std::int64_t>::max(), std::nullopt},
      {std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::int64_t>::max(), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json::as_whole(c.value), c.lenient) << c.value.dump();
    EXPECT_EQ(json::strict_whole(c.value), c.strict) << c.value.dump();
  }
  // With exceptions off, invalid text parses to a discarded value, which must be refused as well.
  EXPECT_EQ(json::strict_whole(Json::parse("NaN", nullptr, false)), std::nullopt);
}

TEST(JsonReaders, GettersNeverThrowOnWrongKinds) {
  const Json obj = {{"n", "text"}, {"s", 5}, {"b", 1}, {"o", Json::array()}, {"a", Json::object()}};
  EXPECT_EQ(json::get_num(obj, "n", 2.5), 2.5);
  EXPECT_EQ(json::get_str(obj, "s", "dflt"), "dflt");
  EXPECT_EQ(json::get_bool(obj, "b", true), true);
  EXPECT_TRUE(json::get_obj(obj, "o").is_object());
  EXPECT_TRUE(json::get_arr(obj, "a").is_array());
  // An array has no named members, so the getter returns its default.
  EXPECT_EQ(json::get_int(Json::array({1}), "x", 9), 9);
  EXPECT_EQ(json::get_int(obj, "missing", -1), -1);
  // Looking up a key in a plain number gives null and does not throw.
  EXPECT_TRUE(json::at(Json(3), "x").is_null());
}

TEST(JsonReaders, AsText) {
  EXPECT_EQ(json::as_text("abc"), "abc");
  EXPECT_EQ(json::as_text(nullptr), "");
  EXPECT_EQ(json::as_text(12), "12");
  EXPECT_EQ(json::as_text(true), "true");
}

TEST(JsonWriters, SortedDumpIsCompactOrderedAndStable) {
  Json value;
  value["zeta"] = 1;
  value["alpha"] = {{"b", 368.0}, {"a", 316.8}, {"B", "\xC3\xA9"}};
  value["mid"] = Json::array({3, 2.5, nullptr});
  const std::string text = json::dump_sorted(value);
  // Byte order puts "B" (0x42) before "a" (0x61). The real 368.0 keeps its ".0", without which it
  // would be read back as an integer.
  EXPECT_EQ(text, R"({"alpha":{"B":"é","a":316.8,"b":368.0},"mid":[3,2.5,null],"zeta":1})");

  // A whole number stays whole and a real stays real across a round trip.
  const Json back = Json::parse(text);
  EXPECT_TRUE(back["zeta"].is_number_integer());
  EXPECT_TRUE(back["alpha"]["b"].is_number_float());
  EXPECT_EQ(json::dump_sorted(back), text);
}

// The save format is the library's own compact text with keys in byte order; the sorted
// writer must give exactly those bytes, whatever the keys share and whatever the scalars hold.
TEST(JsonWriters, SortedDumpMatchesTheLibraryWithSortedKeys) {
  // Builds the reference text. The plain nlohmann::json type stores object keys in sorted order,
  // so parsing the dump into it and dumping again sorts every level. The replace handler
  // substitutes invalid UTF-8, where the default would throw.
  const auto library_sorted = [](const Json& value) {
    const auto plain = nlohmann::json::parse(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    return plain.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };
  // Many keys share a beginning or differ only after the eighth byte, so a comparison that stops
  // early would order them wrongly. The explicit length 3 keeps the zero byte; without it that key
  // would become a second "a".
  const std::vector<std::string> keys = {"day_1", "day_10", "day_2", "day_100", "abcdefgh", "abcdefghi", "abcdefgh\x01",
                                         "abcdefg", "", "\xC3\xA9t\xC3\xA9", "Z", std::string("a\0b", 3), "a", "\x7f",
                                         "quote\"d", "back\\slash", "tab\there", "zz", "abcdefgh\xff"};
  const Json scalars = Json::array({0, -1, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                                    std::numeric_limits<std::uint64_t>::max(), 0.1, 368.0, -0.0, 1e300, true, false, nullptr,
                                    "", "plain", "quote\"", "back\\slash", "line\nfeed\t\x01", "\xC3\xA9", "\x7f", "bad \xff utf8"});
  struct Case {
    const char* name;
    Json value;
  };
  Json wide = Json::object();  // past the small-object path
  Json narrow = Json::object();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    wide[keys[i]] = scalars[i % scalars.size()];
    // Takes every third key, 7 of the 19. Here scalars is indexed without the modulo, so it must
    // stay at least as long as keys; it has 20 entries.
    if (i % 3 == 0) narrow[keys[i]] = Json::array({scalars[i], Json::object({{keys[i], nullptr}})});
  }
  const Case cases[] = {
      {"scalars", scalars},
      {"wide object", wide},
      {"small object", narrow},
      {"nested", Json::object({{"b", wide}, {"a", Json::array({narrow, Json::array(), Json::object()})}})},
  };
  for (const auto& c : cases) EXPECT_EQ(json::dump_sorted(c.value), library_sorted(c.value)) << c.name;
  for (const auto& s : scalars) EXPECT_EQ(json::dump_sorted(s), library_sorted(s)) << s.dump();
}

// Depth counts containers on the longest path: a scalar is 0, an empty array 1. Brackets inside a
// string do not count.
TEST(JsonWriters, AppendSortedReportsHowDeeplyTheValueNests) {
  struct Case {
    Json value;
    int depth;
  };
  const Case cases[] = {
      {Json(5), 0},
      {Json("[{"), 0},
      {Json::array(), 1},
      {Json::object(), 1},
      {Json::array({1, Json::array({Json::array()}), 2}), 3},
      {Json::object({{"a", Json::object({{"b", Json::array({Json::object()})}})}, {"c", 1}}), 4},
  };
  for (const auto& c : cases) {
    // The starting "x" must survive, which shows that the writer appends to the text and does not
    // replace it.
    std::string out = "x";
    EXPECT_EQ(json::append_sorted(c.value, out), c.depth) << c.value.dump();
    EXPECT_EQ(out, "x" + json::dump_sorted(c.value));
  }
}

TEST(JsonParse, ReportsTheLineOfTheFault) {
  json::ParseError error;
  EXPECT_FALSE(json::parse("{\n  \"a\": 1,\n  \"b\": nope\n}", &error));
  // The bad word stands after two line breaks, so lines are counted from 1.
  EXPECT_EQ(error.line, 3);
  EXPECT_FALSE(error.message.empty());
  // The library's own exception prefix is cut from the message.
  EXPECT_EQ(error.message.find("[json.exception"), std::string::npos);
  EXPECT_TRUE(json::parse("[1,2]").has_value());
}

TEST(JsonMutators, EnsureReplacesWrongKinds) {
  Json parent = {{"x", 5}};
  // The number 5 is replaced by an object, and the returned reference points into parent, so the
  // write shows up there. ensure_arr likewise creates the missing list.
  json::ensure_obj(parent, "x")["k"] = 1;
  EXPECT_EQ(parent["x"], Json({{"k", 1}}));
  json::ensure_arr(parent, "list").push_back(2);
  EXPECT_EQ(parent["list"], Json::array({2}));
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// The object index against a plain reading of the members, through growth, erasure and reuse.
TEST(JsonObjectIndex, LookupsMatchTheMembersInTheirOrder) {
  Json obj = Json::object();
  std::vector<std::string> order;
  // ASSERT_EQ leaves only this lambda, not the test. Sizes are compared first because the loop
  // uses i as an index into order.
  const auto check = [&](const char* when) {
    ASSERT_EQ(obj.size(), order.size()) << when;
    std::size_t i = 0;
    for (auto it = obj.begin(); it != obj.end(); ++it, ++i) {
      EXPECT_EQ(it.key(), order[i]) << when;
      EXPECT_EQ(json::at(obj, order[i]), it.value()) << when;
    }
    EXPECT_FALSE(json::has(obj, "absent")) << when;
  };
  for (int i = 0; i < 200; ++i) {
    obj["k" + std::to_string(i)] = i;
    order.push_back("k" + std::to_string(i));
  }
  check("after growth");
  // Removes 67 keys, 0 to 198, leaving 133; the rest must keep their relative order.
  for (int i = 0; i < 200; i += 3) {
    obj.erase("k" + std::to_string(i));
    order.erase(std::find(order.begin(), order.end(), "k" + std::to_string(i)));
  }
  check("after erasing every third");
  // Every multiple of six was erased above, so these 34 assignments create new members at the end,
  // for 167 in all.
  for (int i = 0; i < 200; i += 6) {
    obj["k" + std::to_string(i)] = -i;
    order.push_back("k" + std::to_string(i));
  }
  check("after adding some back at the end");
  // Assigning to an existing key keeps its place, so order is left unchanged.
  obj["k1"] = "kept in place";
  check("after overwriting");
  const auto parsed = json::parse(R"({"a":1,"b":2,"a":3,"c":4,"d":5,"e":6,"f":7,"g":8,"h":9,"i":10,"j":11,"k":12,"l":13,"a":14})");
  ASSERT_TRUE(parsed);
  // Fourteen members are written but "a" occurs three times, leaving 12. The last value, 14, wins,
  // while the key keeps its first position.
  EXPECT_EQ(parsed->size(), 12u);
  EXPECT_EQ((*parsed)["a"], 14);
  EXPECT_EQ(parsed->begin().key(), "a");
  Json copy = *parsed;
  copy.erase("b");
  // Erasing the second member moves those behind it, and they must still be found by key.
  EXPECT_EQ(copy["l"], 13);
  EXPECT_EQ(copy.size(), 11u);
}

}  // namespace
}  // namespace loamridge
