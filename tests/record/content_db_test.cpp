/*
 * Writes a complete set of content files into a temporary directory, breaks some of them, and
 * checks the exact error texts that loading gives. Expected texts come in a fixed order: faults
 * from reading files, then sections that did not load, then counts that are off. The lookup tests
 * at the end need no files and fill the database by hand.
 */
#include "record/content_db.hpp"

#include <gtest/gtest.h>

#include "support/content_fixture.hpp"

namespace loamridge {
namespace {

using testing::TempDir;

class ContentDbTest : public ::testing::Test {
 protected:
  // Writes the whole fixture again on each call. Loops below call it between cases to undo the
  // damage done by the previous one.
  void SetUp() override { testing::write_content(dir, testing::fixture_sections()); }

  // Uses a new database each time, so errors cannot pile up between calls. The database is then
  // moved into last, which lets a test look at the maps after reading the errors.
  std::vector<std::string> load() {
    ContentDb db(dir.path());
    loaded_ok = db.load_all();
    last = std::move(db);
    return last.errors;
  }
  // Error texts carry the full path, which changes with the temporary directory, so expected texts
  // are put together here.
  std::string path(const std::string& relative) const { return (dir.path() / relative).string(); }

  TempDir dir;
  ContentDb last;
  bool loaded_ok = false;
};

TEST_F(ContentDbTest, CompleteSetLoadsCleanly) {
  EXPECT_TRUE(load().empty());
  EXPECT_TRUE(loaded_ok);
  EXPECT_EQ(last.maps.size(), 30u);
  // The ids also include coop, which would come first if the keys were sorted as text.
  EXPECT_EQ(last.maps.begin().key(), "farm") << "maps keep the order of the index";
}

TEST_F(ContentDbTest, NullSectionIsReportedOnlyAsNotLoaded) {
  // The text null is valid JSON, so there is no parse error to tell and the section simply counts
  // as not loaded.
  dir.write("content/social.json", "null");
  EXPECT_EQ(load(), std::vector<std::string>{"content section did not load: social"});
  EXPECT_FALSE(loaded_ok);
}

TEST_F(ContentDbTest, MissingCountedSectionGivesThreeTexts) {
  dir.remove("content/fish.json");
  // One lost file is told three times: by the reader, by the check that each section is there, and
  // by the count check, which finds 0 of 15.
  EXPECT_EQ(load(), (std::vector<std::string>{"missing " + path("content/fish.json"),
                                              "content section did not load: fish",
                                              "fish count drift: expected 15, loaded 0"}));
}

TEST_F(ContentDbTest, InvalidJsonNamesTheLine) {
  // The stray word stands on the third line of the file, hence the :3 in the expected prefix.
  dir.write("content/mail.json", "{\n  \"letters\": [\n    oops\n  ]\n}");
  const auto errors = load();
  ASSERT_EQ(errors.size(), 2u);
  const std::string prefix = "invalid JSON " + path("content/mail.json") + ":3 \u2014 ";
  // Only the prefix is compared, because the rest is the JSON parser's own wording.
  EXPECT_EQ(errors[0].substr(0, prefix.size()), prefix);
  EXPECT_GT(errors[0].size(), prefix.size()) << "the parser's message follows";
  EXPECT_EQ(errors[1], "content section did not load: mail");
}

TEST_F(ContentDbTest, NonObjectSectionIsRefused) {
  dir.write("content/verbs.json", "[1,2,3]");
  // The array parses, but it is refused and not stored, so the section is also reported as not
  // loaded.
  EXPECT_EQ(load(), (std::vector<std::string>{"content section is not an object: verbs (" + path("content/verbs.json") + ")",
                                              "content section did not load: verbs"}));
}

TEST_F(ContentDbTest, MapIndexFaults) {
  struct Case {
    const char* name;
    // A std::function is needed because one case captures the list of ids, while the others
    // capture nothing.
    std::function<void(const TempDir&)> breakit;
    std::vector<std::string> expected;
  };
  const std::string index = path("content/maps/index.json");
  Json ids = Json::array();
  for (const auto& id : testing::fixture_map_ids()) ids.push_back(id);
  Json duplicated = ids;
  // Replaces the last of the 30 ids with a second farm, which leaves 29 different maps. No text
  // names the repeat; only the count gives it away.
  duplicated[29] = "farm";

  // With a faulty index no map loads at all, while a single bad map costs only itself and leaves
  // 29.
  const Case cases[] = {
      {"missing index", [](const TempDir& d) { d.remove("content/maps/index.json"); },
       {"missing " + index, "expected 30 maps, loaded 0"}},
      {"index not an object", [](const TempDir& d) { d.write("content/maps/index.json", "[]"); },
       {"map index is not an object: " + index, "expected 30 maps, loaded 0"}},
      {"index null", [](const TempDir& d) { d.write("content/maps/index.json", "null"); },
       {"map index is not an object: " + index, "expected 30 maps, loaded 0"}},
      {"index maps not an array", [](const TempDir& d) { d.write("content/maps/index.json", R"({"maps":{"farm":1}})"); },
       {"map index has no \"maps\" array: " + index, "expected 30 maps, loaded 0"}},
      {"index without maps", [](const TempDir& d) { d.write("content/maps/index.json", "{}"); },
       {"map index has no \"maps\" array: " + index, "expected 30 maps, loaded 0"}},
      {"map holding an array", [](const TempDir& d) { d.write("content/maps/coop.json", "[1]"); },
       {"map is not an object: coop (" + path("content/maps/coop.json") + ")", "expected 30 maps, loaded 29"}},
      {"map holding null", [](const TempDir& d) { d.write("content/maps/plaza.json", "null"); },
       {"map is not an object: plaza (" + path("content/maps/plaza.json") + ")", "expected 30 maps, loaded 29"}},
      {"duplicated id",
       [&](const TempDir& d) { d.write("content/maps/index.json", Json({{"maps", duplicated}}).dump()); },
       {"expected 30 maps, loaded 29"}},
      {"missing map file", [](const TempDir& d) { d.remove("content/maps/plaza.json"); },
       {"missing " + path("content/maps/plaza.json"), "expected 30 maps, loaded 29"}},
  };
  for (const auto& c : cases) {
    SetUp();
    c.breakit(dir);
    EXPECT_EQ(load(), c.expected) << c.name;
  }

  // An entry is a map id, never a path: each one outside the rule is named and skipped.
  for (const std::string bad : {"../items", "/etc/passwd", "farm/../town"}) {
    SetUp();
    Json listed = ids;
    // The bad entry takes the place of a good id, so the other 29 maps must still load. Its text
    // appears in quotes, as dump() writes it.
    listed[29] = bad;
    dir.write("content/maps/index.json", Json({{"maps", listed}}).dump());
    EXPECT_EQ(load(), (std::vector<std::string>{"map index entry is not a map id: " + Json(bad).dump() + " (" + index + ")",
                                                "expected 30 maps, loaded 29"}))
        << bad;
  }
}

TEST_F(ContentDbTest, FaultsAcrossManyFilesAreToldInTheFilesOrder) {
  // The files are read side by side; what they say must not depend on which finished first.
  dir.remove("content/bundles.json");
  // Faults are spread over three sections and two maps, each of a different kind where possible,
  // so a changed order cannot pass unnoticed.
  dir.write("content/mail.json", "{");
  dir.write("content/verbs.json", "[]");
  dir.remove("content/maps/farm.json");
  dir.write("content/maps/town.json", "7");
  const std::vector<std::string> errors = load();
  // More texts follow for the absent sections and the map count; the test fixes only the first
  // five, which come from reading files.
  ASSERT_GE(errors.size(), 5u);
  EXPECT_EQ(errors[0], "missing " + path("content/bundles.json"));
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // the prefix.
  EXPECT_EQ(errors[1].rfind("invalid JSON " + path("content/mail.json"), 0), 0u) << errors[1];
  EXPECT_EQ(errors[2], "content section is not an object: verbs (" + path("content/verbs.json") + ")");
  EXPECT_EQ(errors[3], "missing " + path("content/maps/farm.json"));
  EXPECT_EQ(errors[4], "map is not an object: town (" + path("content/maps/town.json") + ")");
  std::vector<std::string> listed;
  for (const auto& [id, map] : last.maps.items()) listed.push_back(id);
  std::vector<std::string> expected;
  for (const auto& id : testing::fixture_map_ids())
    if (id != "farm" && id != "town") expected.push_back(id);
  EXPECT_EQ(listed, expected) << "the maps that loaded keep the index's order";
}

TEST_F(ContentDbTest, CountDriftInTableOrder) {
  Json sections = testing::fixture_sections();
  sections["items"]["items"].push_back({{"id", "extra"}});
  // Without its list the scents section is still an object and loads, but counts as 0. The edits
  // are made in a different order from the expected texts, which follow the count table.
  sections["scents"].erase("cases");
  sections["residents"]["candidates"].erase(0);
  testing::write_content(dir, sections);
  EXPECT_EQ(load(), (std::vector<std::string>{"items count drift: expected 105, loaded 106",
                                              "residents count drift: expected 6, loaded 5",
                                              "scents count drift: expected 12, loaded 0"}));
}

TEST_F(ContentDbTest, LoadingAgainStartsFromEmpty) {
  // Keeps one database for both loads, unlike load(), so the second run must clear the first one's
  // errors.
  ContentDb db(dir.path());
  dir.write("content/social.json", "null");
  EXPECT_FALSE(db.load_all());
  testing::write_content(dir, testing::fixture_sections());
  EXPECT_TRUE(db.load_all());
  EXPECT_TRUE(db.errors.empty());
}

TEST(ContentDbLookups, RowsByIdAndSeed) {
  ContentDb db;
  // The bare 5 is not an object and must be passed over without stopping the search.
  db.data["items"] = Json::parse(R"({"items":[5, {"name":"no id"}, {"id":"hay"}, {"id":12}]})");
  db.data["crops"] = Json::parse(R"({"crops":[{"id":"pawsnip","seed":"seed_pawsnip"}]})");
  db.data["shops"] = Json::parse(R"({"vendors":[{"id":"store","open":"9:00"}]})");

  EXPECT_EQ(db.item("hay"), Json({{"id", "hay"}}));
  EXPECT_EQ(db.item("12"), Json({{"id", 12}})) << "ids are compared as text";
  EXPECT_EQ(db.item("")["name"], "no id") << "a row without id has the empty id";
  // A miss gives an empty object, so callers can read keys from the result without a null check
  // first.
  EXPECT_TRUE(db.item("nothing").is_object() && db.item("nothing").empty());
  EXPECT_EQ(db.crop_by_seed("seed_pawsnip")["id"], "pawsnip");
  EXPECT_EQ(db.vendor("store")["open"], "9:00");
  EXPECT_TRUE(db.fish("x").empty()) << "an absent section reads as empty";
  EXPECT_TRUE(db.section("mail").is_object());

  // Lookups must follow the data as it is now: the row without an id is gone, so the empty id
  // finds nothing.
  db.data["items"] = Json::parse(R"({"items":[{"id":"a"}]})");
  EXPECT_TRUE(db.item("").empty());
  // The same address means no copy is made, so a held reference lasts only as long as that row
  // does.
  EXPECT_EQ(&db.item("a"), &db.data["items"]["items"][0]) << "lookups return the stored row";
}

TEST(ContentDbLookups, AllMapIdsSortAsPlainText) {
  ContentDb db;
  for (const char* id : {"mine_t2", "mine_t10", "mine", "farm", "mine_t1"}) db.maps[id] = Json::object();
  // Compared character by character, mine_t10 comes before mine_t2 because 1 sorts before 2.
  EXPECT_EQ(db.all_map_ids(), (std::vector<std::string>{"farm", "mine", "mine_t1", "mine_t10", "mine_t2"}));
  EXPECT_TRUE(db.map_by_id("nowhere").empty());
}

}  // namespace
}  // namespace loamridge
