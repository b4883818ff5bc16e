/*
 * Exercises saving, loading, setting aside and exporting of game records, mostly on an in-memory
 * disk that can fail a chosen operation or crash, with a few cases in real temporary directories.
 * A typical test puts record texts under the main, previous or temporary name, loads them through
 * a GameState, changes its data, saves, and then inspects the raw bytes left on the disk. A second
 * GameState over the same disk stands for the next launch. States take the fixture's disk when
 * they are made, so a test that replaces the disk does so before asking for a state. The longest
 * tests count the storage calls of an undisturbed run, then repeat it with a fault at each one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

#include "platform/storage.hpp"
#include "record/base64.hpp"
#include "record/game_state.hpp"
#include "record/save.hpp"
#include "record/validator.hpp"
#include "record/record_fixture.hpp"
#include "support/temp_dir.hpp"

namespace loamridge {
namespace {

using Op = MemoryStorage::Op;
// Held as std::string so that tests can join names with +, as in CORRUPT + ".1" or a path inside
// an expected message.
const std::string MAIN(SAVE_MAIN_FILE), PREV(SAVE_PREVIOUS_FILE), TEMP(SAVE_TEMP_FILE), CORRUPT(SAVE_CORRUPT_FILE);

// GoogleTest builds a new fixture for each test, so the disk and the log start empty every time.
struct SaveFixture : ::testing::Test {
  ContentDb db = testing::record_content();
  // Assigning a new MemoryStorage gives later states an empty disk, and helpers that read through
  // this pointer, such as gold_of, follow it at once.
  std::shared_ptr<MemoryStorage> disk = std::make_shared<MemoryStorage>();
  // Lines from all states of one test gather here in order, so a size of 1 after several refused
  // saves shows that repeats were dropped.
  std::vector<std::string> log;

  // The log callback captures this fixture, so a state must not outlive the test that made it.
  std::unique_ptr<GameState> fresh_state() {
    auto state = std::make_unique<GameState>(db, disk);
    state->set_log([this](const std::string& line) { log.push_back(line); });
    return state;
  }
  // A valid saved record text with the given generation and gold.
  std::string saved_text(std::int64_t gen, std::int64_t gold = 500, std::int64_t version = 7) {
    // Starting from new_game gives a complete record, and the three overrides then set what a test
    // cares about. The generation is written directly, so a text can claim one that no save on
    // this disk has reached. A version above 7 makes the save of a newer build. Nothing is stored
    // here; the caller decides under which name the text goes.
    auto state = fresh_state();
    state->new_game();
    state->data["save_gen"] = gen;
    state->data["gold"] = gold;
    state->data["v"] = version;
    return json::dump_sorted(state->data);
  }
  // Both the peek and the parse are dereferenced unchecked, so the named file must exist and hold
  // valid JSON.
  std::int64_t gold_of(const std::string& name) { return json::parse(*disk->peek(name))->at("gold").get<std::int64_t>(); }
};

TEST_F(SaveFixture, NewGameSavesAndLoadsBackAsTheSameValue) {
  auto a = fresh_state();
  a->new_game();
  // Moves the generator on, so that the rng comparison below covers one that has been used and not
  // just a newly made one.
  a->rng.next_float();
  ASSERT_TRUE(a->save_game("menu"));
  auto b = fresh_state();
  const Json loaded = b->load_game();
  EXPECT_EQ(json::dump_sorted(loaded), json::dump_sorted(a->data));
  // The position must stay a float through the text form even when its value is whole, and gold
  // must not turn into one.
  EXPECT_TRUE(loaded["pos"]["x"].is_number_float());
  EXPECT_TRUE(loaded["gold"].is_number_integer());
  EXPECT_EQ(b->rng, a->rng);
  EXPECT_FALSE(b->last_load_migrated);
  EXPECT_FALSE(loaded.contains("_recovered_previous"));
}

TEST_F(SaveFixture, RealFilesRoundTripInTheGivenDirectory) {
  testing::TempDir dir;
  auto files = std::make_shared<FileStorage>(dir.path() / "user");
  GameState a(db, files);
  a.new_game();
  ASSERT_TRUE(a.save_game("autosave"));
  // The change matters: an unchanged record is not written a second time, and then neither a
  // previous file nor generation 2 would appear.
  a.data["gold"] = 900;
  ASSERT_TRUE(a.save_game("autosave"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "user" / MAIN));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "user" / PREV));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "user" / TEMP));
  GameState b(db, files);
  EXPECT_EQ(b.load_game()["gold"], 900);
  EXPECT_EQ(b.data["save_gen"], 2);
}

TEST_F(SaveFixture, FilesOfEverySizeReadBackWhole) {
  testing::TempDir dir;
  FileStorage files(dir.path());
  // Empty, one byte, then lengths just below, at and above 4096, and two larger ones. A read loop
  // that mishandles an exactly full buffer or a short last piece would return the wrong bytes for
  // one of them.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{4097},
                                 std::size_t{65536}, std::size_t{200001}}) {
    std::string bytes(size, '\0');
    // The pattern repeats every 23 bytes, which does not divide 4096, so a block that is lost,
    // doubled or swapped shifts the letters and breaks the comparison.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
    auto writer = files.open_write("sized.bin");
    ASSERT_TRUE(writer && writer->write(bytes) && writer->close());
    EXPECT_EQ(files.read("sized.bin"), bytes) << size;
  }
  // An absent file is told apart from an empty one: size 0 above gave an empty string, this gives
  // no value.
  EXPECT_FALSE(files.read("missing.bin").has_value());
}

// The save counts the nesting as it writes; a load then takes what the save wrote.
TEST_F(SaveFixture, RecordNestedToTheLimitSavesAndOneDeeperIsRefused) {
  // Wraps the number 1 in `depth` containers, arrays and objects by turns, so both kinds count
  // towards the limit: nested(2) is {"k":[1]}.
  const auto nested = [](int depth) {
    Json value = 1;
    for (int i = 0; i < depth; ++i) value = i % 2 ? Json::object({{"k", value}}) : Json::array({value});
    return value;
  };
  struct Case {
    const char* where;
    int depth;  // of the whole record text
    bool saves;
  };
  const Case cases[] = {
      {"top", MAX_RECORD_DEPTH, true}, {"top", MAX_RECORD_DEPTH + 1, false},
      {"run", MAX_RECORD_DEPTH, true}, {"run", MAX_RECORD_DEPTH + 1, false},
  };
  for (const auto& c : cases) {
    disk = std::make_shared<MemoryStorage>();
    log.clear();
    auto s = fresh_state();
    s->new_game();
    // The containers above the value count too. At the top the record object is one level, so
    // depth - 1 more reach the wanted total; inside `run` two levels are already spent.
    if (std::string(c.where) == "top") {
      s->data["deep"] = nested(c.depth - 1);
    } else {
      s->data["run"]["deep"] = nested(c.depth - 2);
    }
    EXPECT_EQ(s->save_game("autosave"), c.saves) << c.where << " " << c.depth;
    if (c.saves) {
      EXPECT_FALSE(json_nests_deeper_than(*disk->peek(MAIN), MAX_RECORD_DEPTH));
      EXPECT_FALSE(fresh_state()->load_game().empty()) << c.where;
    } else {
      // A refused record leaves no file behind, not even a temporary one, and says why in a single
      // line.
      EXPECT_TRUE(disk->names().empty());
      ASSERT_EQ(log.size(), 1u);
      EXPECT_NE(log[0].find("nests too deeply"), std::string::npos);
    }
  }
}

// The first source that is set wins, so each step removes the higher one before it tests the next.
// The override and the first variable are used as given, while XDG_DATA_HOME gains a `loamridge`
// directory below it. All three belong to the whole process, so the test clears what it sets.
TEST(UserDataDir, OverrideThenEnvironmentThenXdg) {
  set_user_data_dir("/tmp/loamridge-override");
  EXPECT_EQ(user_data_dir(), std::filesystem::path("/tmp/loamridge-override"));
  set_user_data_dir({});
  ::setenv("LOAMRIDGE_USER_DIR", "/tmp/loamridge-env", 1);
  EXPECT_EQ(user_data_dir(), std::filesystem::path("/tmp/loamridge-env"));
  ::unsetenv("LOAMRIDGE_USER_DIR");
  ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(user_data_dir(), std::filesystem::path("/tmp/xdg/loamridge"));
  ::unsetenv("XDG_DATA_HOME");
}

TEST_F(SaveFixture, UnchangedRecordIsWrittenOnce) {
  auto s = fresh_state();
  s->new_game();
  ASSERT_TRUE(s->save_game("autosave"));
  // Forgets the calls of the first save, so the loop below sees those of the second alone.
  disk->clear_calls();
  ASSERT_TRUE(s->save_game("autosave"));
  // The second save may look at the disk but not change it. It still returns true, because the
  // record is already stored, and the generation stays at 1.
  for (const auto& call : disk->calls()) EXPECT_TRUE(call.op == Op::exists || call.op == Op::read);
  EXPECT_EQ(s->data["save_gen"], 1);
}

TEST_F(SaveFixture, RefusedReasonsAndEmptyRecords) {
  auto s = fresh_state();
  // No record has been started, so there is nothing to save.
  EXPECT_FALSE(s->save_game("autosave"));
  s->new_game();
  EXPECT_FALSE(s->save_game("nap"));
  // The refused reason must not reach the record, which keeps the value it had before.
  EXPECT_EQ(s->data["save_reason"], "autosave");
  EXPECT_TRUE(disk->names().empty());
}

TEST_F(SaveFixture, SaveOverAGoodMainKeepsItAsPrevious) {
  disk->put(MAIN, saved_text(7, 100));
  auto s = fresh_state();
  s->load_game();
  s->data["gold"] = 200;
  ASSERT_TRUE(s->save_game("sleep"));
  EXPECT_EQ(gold_of(MAIN), 200);
  EXPECT_EQ(gold_of(PREV), 100);
  // One above the loaded generation, 7 to 8, which is what lets a later load rank this file above
  // older ones.
  EXPECT_EQ(json::parse(*disk->peek(MAIN))->at("save_gen"), 8);
  EXPECT_FALSE(disk->has(TEMP));
}

TEST_F(SaveFixture, UnreadableMainIsSetAsideUnderAFreeName) {
  disk->put(PREV, saved_text(3, 300));
  disk->put(MAIN, "not json");
  disk->put(CORRUPT, "older garbage");
  auto s = fresh_state();
  // Starting a farm without loading means that the save itself is the first to meet the bad main
  // file.
  s->new_game();
  ASSERT_TRUE(s->save_game("menu"));
  // The name for bad files is already taken, so the new one gets `.1` and the older garbage stays.
  // Moving the bad main file to the previous name instead would have destroyed the good record
  // with gold 300.
  EXPECT_EQ(*disk->peek(CORRUPT), "older garbage");
  EXPECT_EQ(*disk->peek(CORRUPT + ".1"), "not json");
  EXPECT_EQ(gold_of(PREV), 300);
  // Follows from the 3 in the previous file, although this state did not load it. Counting from
  // the new farm's own generation could rank the new save below the older file.
  EXPECT_EQ(json::parse(*disk->peek(MAIN))->at("save_gen"), 4);
}

TEST_F(SaveFixture, LoadOrderWeighsTheTemporaryFileByGeneration) {
  struct Case {
    std::int64_t temp_gen;
    std::int64_t expected_gold;
    bool marked;
  };
  // Against main's generation 7, a temporary file at 8 wins, so gold 800 loads and is marked as
  // recovered. At 7 against 7 the main file wins the tie and there is no mark.
  for (const Case c : {Case{8, 800, true}, Case{7, 700, false}}) {
    disk = std::make_shared<MemoryStorage>();
    disk->put(MAIN, saved_text(7, 700));
    disk->put(TEMP, saved_text(c.temp_gen, 800));
    auto s = fresh_state();
    const Json r = s->load_game();
    EXPECT_EQ(r["gold"], c.expected_gold);
    EXPECT_EQ(r.contains("_recovered_previous"), c.marked);
  }
}

TEST_F(SaveFixture, FallsBackToTemporaryThenPrevious) {
  disk->put(MAIN, "{broken");
  disk->put(TEMP, saved_text(1, 10, 9000));  // refused: version beyond this build... and quarantined
  disk->put(PREV, saved_text(2, 20));
  auto s = fresh_state();
  const Json r = s->load_game();
  EXPECT_EQ(r["gold"], 20);
  EXPECT_EQ(r["_recovered_previous"], true);
  // The newer save was copied aside before it was removed, so nothing is left to protect and
  // writing stays allowed.
  EXPECT_FALSE(disk->has(TEMP));
  EXPECT_FALSE(s->save_write_blocked);
}

TEST_F(SaveFixture, NothingLoadableIsReportedWhenFilesExist) {
  auto s = fresh_state();
  // On an empty disk the result is the same empty object, but the flag stays off. That is how a
  // caller tells a first launch from saves that would not load.
  EXPECT_EQ(s->load_game(), Json::object());
  EXPECT_FALSE(s->load_found_unreadable);
  // Both texts are valid JSON and are refused for what they hold: one is an array, the other has
  // negative gold. The flag covers these as well as broken syntax.
  disk->put(MAIN, "[]");
  disk->put(PREV, R"({"v":7,"gold":-1})");
  EXPECT_EQ(s->load_game(), Json::object());
  EXPECT_TRUE(s->load_found_unreadable);
  EXPECT_TRUE(s->data.empty());
}

TEST_F(SaveFixture, NewerMainBlocksWritesAndIsQuarantined) {
  const std::string newer = saved_text(4, 999, 9);
  disk->put(MAIN, newer);
  disk->put(PREV, saved_text(3, 30));
  auto s = fresh_state();
  const Json r = s->load_game();
  EXPECT_EQ(r["gold"], 30);
  // The previous file is playable, but the newer save still sits under the main name, where the
  // next save would replace it. Writes therefore stop even though a copy exists.
  EXPECT_TRUE(s->save_write_blocked);
  EXPECT_EQ(s->future_save_version, 9);
  EXPECT_EQ(*disk->peek("loamridge_veldt_quarantine_v9.json"), newer);
  EXPECT_EQ(s->future_quarantine_path, "loamridge_veldt_quarantine_v9.json");
  // The three escaped bytes are an em dash in UTF-8. The space after them ends the last escape,
  // which would otherwise take in a following hex digit.
  EXPECT_EQ(s->save_block_reason, "save at " + MAIN +
                                      " is version 9; this build understands <= 7 \xe2\x80\x94 update the app to keep playing this farm");
  EXPECT_EQ(s->future_save_notice(),
            "This farm was saved by a newer Loamridge (save v9).\nUpdate the app to keep playing it, or start fresh here.\n"
            "Your newer farm will stay tucked safely away.");
  EXPECT_FALSE(s->save_game("autosave"));
  EXPECT_EQ(*disk->peek(MAIN), newer);

  // The same file again reuses its copy; different contents take the next name.
  auto again = fresh_state();
  again->load_game();
  EXPECT_EQ(again->future_quarantine_path, "loamridge_veldt_quarantine_v9.json");
  // Version 9 again but with another generation and gold, so the wanted name is held by different
  // bytes and the second copy must not overwrite it.
  disk->put(MAIN, saved_text(5, 998, 9));
  auto other = fresh_state();
  other->load_game();
  EXPECT_EQ(other->future_quarantine_path, "loamridge_veldt_quarantine_v9.json.1");
}

// The copy's name carries the version the notice names, however large.
TEST_F(SaveFixture, QuarantineNameCarriesTheWholeVersion) {
  // The number is 2^32 + 9. Cut to 32 bits it would become 9, and both the notice and the file
  // name would speak of the wrong version.
  const std::string newer = saved_text(4, 999, 4294967305LL);
  disk->put(MAIN, newer);
  auto s = fresh_state();
  s->load_game();
  EXPECT_EQ(s->future_save_version, 4294967305LL);
  EXPECT_EQ(s->future_quarantine_path, "loamridge_veldt_quarantine_v4294967305.json");
  EXPECT_EQ(*disk->peek("loamridge_veldt_quarantine_v4294967305.json"), newer);
}

TEST_F(SaveFixture, FreshStartSetsTheNewerSaveAside) {
  const std::string newer = saved_text(4, 999, 9);
  disk->put(MAIN, newer);
  disk->put(PREV, saved_text(3, 30));
  auto s = fresh_state();
  EXPECT_FALSE(s->prepare_fresh_start_after_future_save());  // not blocked yet
  s->load_game();
  // Kept for a byte comparison at the end. With the main file gone, the new farm's first save has
  // nothing to move to the previous name, so the older farm there must stay as it was.
  const std::string previous_before = *disk->peek(PREV);
  ASSERT_TRUE(s->prepare_fresh_start_after_future_save());
  EXPECT_FALSE(s->save_write_blocked);
  EXPECT_EQ(s->future_save_version, 0);
  EXPECT_EQ(s->future_save_notice(), "");
  EXPECT_FALSE(disk->has(MAIN));
  EXPECT_EQ(*disk->peek("loamridge_veldt_quarantine_v9.json"), newer);
  s->new_game();
  ASSERT_TRUE(s->save_game("menu"));
  EXPECT_EQ(*disk->peek(PREV), previous_before);
}

TEST_F(SaveFixture, FreshStartFailsWhenTheMainCannotBeDeleted) {
  disk->put(MAIN, saved_text(4, 999, 9));
  auto s = fresh_state();
  s->load_game();
  // Set after the load, so that the load itself is undisturbed. While the newer file remains under
  // the main name, lifting the block would let the next save replace it.
  disk->inject_on(Op::remove, MAIN, MemoryStorage::Fault::fail);
  EXPECT_FALSE(s->prepare_fresh_start_after_future_save());
  EXPECT_TRUE(s->save_write_blocked);
}

TEST_F(SaveFixture, NewerTemporaryOrPreviousThatCannotBeCopiedBlocksWrites) {
  for (const std::string& name : {TEMP, PREV}) {
    disk = std::make_shared<MemoryStorage>();
    disk->put(MAIN, saved_text(2, 20));
    disk->put(name, saved_text(9, 90, 8));
    // Makes the copy impossible while the rest of the disk works, so the load still finds gold 20
    // in the main file.
    disk->inject_on(Op::open_write, "loamridge_veldt_quarantine_v8.json", MemoryStorage::Fault::fail);
    auto s = fresh_state();
    const Json r = s->load_game();
    EXPECT_EQ(r["gold"], 20) << name;
    EXPECT_TRUE(s->save_write_blocked) << name;
    // Zero here and the empty notice below set this apart from a newer main file: the farm in play
    // is readable, and save_block_reason carries the explanation for the pause.
    EXPECT_EQ(s->future_save_version, 0);
    EXPECT_EQ(s->save_block_reason,
              "a newer-version save at " + name + " could not be quarantined \xe2\x80\x94 saves are paused to protect it");
    EXPECT_EQ(s->future_save_notice(), "");
    EXPECT_FALSE(s->save_game("autosave"));
    // With no copy made, the file itself is the one place that holds the newer record, so it must
    // not be removed.
    EXPECT_TRUE(disk->has(name));
  }
}

TEST_F(SaveFixture, NewerTemporaryIsCopiedAndRemoved) {
  disk->put(MAIN, saved_text(2, 20));
  const std::string newer = saved_text(9, 90, 8);
  disk->put(TEMP, newer);
  auto s = fresh_state();
  const Json r = s->load_game();
  // The temporary file has generation 9 against 2, but a record this build cannot read takes no
  // part in that contest. The main file loads as usual, without the mark.
  EXPECT_FALSE(r.contains("_recovered_previous"));
  EXPECT_FALSE(s->save_write_blocked);
  EXPECT_FALSE(disk->has(TEMP));
  EXPECT_EQ(*disk->peek("loamridge_veldt_quarantine_v8.json"), newer);
}

TEST_F(SaveFixture, RecoveryMarkIsNeverWritten) {
  disk->put(PREV, saved_text(2, 20));
  auto s = fresh_state();
  ASSERT_EQ(s->load_game()["_recovered_previous"], true);
  // The saved text gets null for this key, while the live record keeps its value and its recovery
  // mark.
  s->data["run"]["sniff"] = {{"x", 3}};
  ASSERT_TRUE(s->save_game("autosave"));
  const Json written = *json::parse(*disk->peek(MAIN));
  EXPECT_FALSE(written.contains("_recovered_previous"));
  EXPECT_TRUE(written["run"]["sniff"].is_null());
  EXPECT_EQ(s->data["run"]["sniff"], (Json{{"x", 3}}));
  EXPECT_EQ(s->data["_recovered_previous"], true);
  // The exported code must decode to the same record as the main file, so the mark and the `sniff`
  // value are left out of both outputs alike.
  EXPECT_EQ(*json::parse(*base64_decode(s->export_base64())), written);
}

// Saving reads the live record: its keys keep their order and their places, so the
// references rules hold into it stay good.
TEST_F(SaveFixture, SavingLeavesTheLiveRecordInPlace) {
  disk->put(PREV, saved_text(2, 20));
  auto s = fresh_state();
  ASSERT_EQ(s->load_game()["_recovered_previous"], true);
  s->data["dialogue_seen"] = {{"nana", true}};
  // With the key absent, the save still writes it as null. Adding it to the live object for that
  // purpose would show in the contains check below.
  s->data["run"].erase("sniff");
  // Comparing addresses after the save shows whether these values were moved or rebuilt, which
  // equal contents alone would not reveal.
  const Json& seen = s->data["dialogue_seen"];
  const Json& fx = s->data["run"]["fx"];
  // A full copy, so its key order stays fixed whatever the save does to the live record.
  const Json before = s->data;
  ASSERT_TRUE(s->save_game("autosave"));
  EXPECT_EQ(&seen, &s->data["dialogue_seen"]);
  EXPECT_EQ(&fx, &s->data["run"]["fx"]);
  // Taking the recovery mark out for the save and putting it back could change its place, and
  // comparing the keys in order catches that.
  std::vector<std::string> keys_before, keys_after;
  for (auto it = before.begin(); it != before.end(); ++it) keys_before.push_back(it.key());
  for (auto it = s->data.begin(); it != s->data.end(); ++it) keys_after.push_back(it.key());
  EXPECT_EQ(keys_after, keys_before);
  EXPECT_FALSE(s->data["run"].contains("sniff"));
  const Json written = *json::parse(*disk->peek(MAIN));
  EXPECT_FALSE(written.contains("_recovered_previous"));
  EXPECT_TRUE(written["run"].contains("sniff") && written["run"]["sniff"].is_null());
}

TEST_F(SaveFixture, RefusedPayloadIsLoggedOncePerReason) {
  auto s = fresh_state();
  s->new_game();
  s->data["gold"] = -5;
  EXPECT_FALSE(s->save_game("autosave"));
  // The same bad gold under another save reason adds no line: what counts is why the record was
  // refused, not why the save was asked for.
  EXPECT_FALSE(s->save_game("menu"));
  s->data["gold"] = 5;
  // Gold is valid again and another check now fails, so a second line is due. This relies on
  // new_game giving an inventory with a first entry.
  s->data["inventory"][0]["qty"] = 0;
  EXPECT_FALSE(s->save_game("menu"));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("gold"), std::string::npos);
  EXPECT_NE(log[1].find("qty"), std::string::npos);
  EXPECT_TRUE(disk->names().empty());
}

TEST_F(SaveFixture, BackupCodeRoundTrip) {
  auto a = fresh_state();
  EXPECT_EQ(a->export_base64(), "");
  a->new_game();
  a->data["gold"] = 1234;
  const std::string code = a->export_base64();
  // Exporting works from the record in memory and leaves no file behind.
  EXPECT_TRUE(disk->names().empty());
  auto b = fresh_state();
  // Blanks and a line end around the code, such as pasting can add, must not spoil it.
  const Json result = b->import_base64("  " + code + "\n");
  ASSERT_TRUE(result.contains("state"));
  EXPECT_EQ(b->data["gold"], 1234);
  EXPECT_EQ(json::dump_sorted(b->data), json::dump_sorted(a->data));
  EXPECT_FALSE(b->last_load_migrated);
}

// A code is a third longer than the text it carries: a big record that saves must also
// come back from its own code.
TEST_F(SaveFixture, LargeRecordThatSavesAlsoImportsFromItsCode) {
  auto a = fresh_state();
  a->new_game();
  // 7 MiB of text becomes about 9.3 MiB of base64, so a limit meant for the text must not be
  // applied to the length of the code.
  a->data["flags"]["long_note"] = std::string(7 * 1024 * 1024, 'n');
  ASSERT_TRUE(a->save_game("menu"));
  const std::string code = a->export_base64();
  auto b = fresh_state();
  ASSERT_TRUE(b->import_base64(code).contains("state"));
  EXPECT_EQ(b->data["flags"]["long_note"].get_ref<const std::string&>().size(), 7u * 1024u * 1024u);
}

TEST_F(SaveFixture, BackupCodesAreUntrustedText) {
  auto s = fresh_state();
  s->new_game();
  const Json before = s->data;
  const Json corrupt = {{"error", "corrupt"}};
  Json newer = before;
  newer["v"] = 8;
  // The next two records are well formed apart from one list entry each, a quantity of 0 and an id
  // with a capital and an exclamation mark, so the import has to look inside the lists.
  Json bad_pending = before;
  bad_pending["pending_rewards"] = Json::array({{{"id", "egg"}, {"qty", 0}}});
  Json bad_shipped = before;
  bad_shipped["shipped_today"] = Json::array({{{"id", "Egg!"}, {"qty", 1}}});
  // The record object and `flags` are two levels, and the 63 arrays bring the total to 65.
  std::string deep = "{\"v\":7,\"flags\":{\"x\":";
  for (int i = 0; i < 63; ++i) deep += "[";
  deep += "1";
  for (int i = 0; i < 63; ++i) deep += "]";
  deep += "}}";  // 65 levels
  // The codes go wrong at different stages: letters outside the alphabet, a length that is no
  // multiple of four, a newer version, an array at the top, bad entries, too much nesting, and a
  // number beyond the range of a double. The last is well-formed base64 whose bytes are no JSON.
  // All get the same answer.
  for (const std::string& code : {std::string("not base64!"), std::string("abc"), base64_encode(json::dump_sorted(newer)),
                                  base64_encode("[1,2]"), base64_encode(json::dump_sorted(bad_pending)),
                                  base64_encode(json::dump_sorted(bad_shipped)), base64_encode(deep),
                                  base64_encode("{\"v\":1e400}"), std::string(8 * 1024 * 1024 + 4, 'A')}) {
    // The cut keeps a failure message short, since the last code is over 8 MiB long.
    EXPECT_EQ(s->import_base64(code), corrupt) << code.substr(0, 60);
  }
  // A refused import must leave the record in play as it was, so nothing may be assigned before
  // all checks have passed.
  EXPECT_EQ(s->data, before);
}

TEST_F(SaveFixture, ImportClampsVolumes) {
  auto s = fresh_state();
  s->new_game();
  // Both volumes lie outside 0 to 1. The import brings them to 1.0 and 0.0 instead of refusing the
  // whole code.
  s->data["settings"]["music_volume"] = 7.5;
  s->data["settings"]["sfx_volume"] = -1;
  const std::string code = s->export_base64();
  auto t = fresh_state();
  ASSERT_TRUE(t->import_base64(code).contains("state"));
  EXPECT_EQ(t->data["settings"]["music_volume"], 1.0);
  EXPECT_EQ(t->data["settings"]["sfx_volume"], 0.0);
}

// For every step a save takes and every way it can fail, with or without a crash straight
// after, the next load finds the old save or the new one: never neither, never a broken one.
TEST_F(SaveFixture, EveryFaultAtEveryStepLeavesTheOldOrTheNewSave) {
  // Gold tells which save a load found: 200 is the old one, 300 the new one, and 100 would mean
  // that the main save was lost and the load fell back a step too far.
  const auto prepare = [&](MemoryStorage& storage) {
    storage.put(PREV, saved_text(1, 100));
    storage.put(MAIN, saved_text(2, 200));
  };
  MemoryStorage probe;
  prepare(probe);
  {
    // The probe lives on the stack, so the shared pointer gets a deleter that does nothing. The
    // inner block ends the state before the probe goes away.
    GameState s(db, std::shared_ptr<MemoryStorage>(&probe, [](MemoryStorage*) {}));
    s.load_game();
    s.data["gold"] = 300;
    // Drops the calls of the load, so that index 0 is the first call of the save.
    probe.clear_calls();
    ASSERT_TRUE(s.save_game("autosave"));
  }
  const std::size_t steps = probe.calls().size();
  // Without this, a save that recorded few calls would let the loops below pass while checking
  // almost nothing.
  ASSERT_GT(steps, 10u);
  int cases = 0;
  for (std::size_t step = 0; step < steps; ++step) {
    for (const auto fault : {MemoryStorage::Fault::fail, MemoryStorage::Fault::short_write}) {
      // A short write is tried at write calls alone. The probe's list can tell which those are,
      // because a run takes the same steps as the probe up to its fault.
      if (fault == MemoryStorage::Fault::short_write && probe.calls()[step].op != Op::write) continue;
      for (const bool crash : {false, true}) {
        disk = std::make_shared<MemoryStorage>();
        prepare(*disk);
        auto s = fresh_state();
        s->load_game();
        s->data["gold"] = 300;
        // Clearing here as in the probe makes `step` count from the start of the save, so both
        // lists line up.
        disk->clear_calls();
        disk->inject(step, fault);
        const bool saved = s->save_game("autosave");
        if (crash) disk->crash();
        // Faults end before the next launch, so its load judges what is on the disk and not a
        // failure of its own.
        disk->clear_faults();
        auto after = fresh_state();
        const Json loaded = after->load_game();
        ++cases;
        ASSERT_FALSE(loaded.empty()) << "step " << step << " crash " << crash;
        const auto gold = loaded["gold"].get<std::int64_t>();
        EXPECT_TRUE(gold == 200 || gold == 300) << "step " << step << " crash " << crash << " gold " << gold;
        // A save that reports failure may still have left 300, and that is accepted. One that
        // reports success has promised 300, even if the crash comes straight after it.
        if (saved) {
          EXPECT_EQ(gold, 300) << "a save reported as written was lost at step " << step;
        }
      }
    }
  }
  EXPECT_GT(cases, 20);
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// Setting a newer save aside, at every step and with a crash after it: the newer bytes are
// always somewhere on disk, as the file itself or as a proved copy.
TEST_F(SaveFixture, NewerSavesSurviveAFaultAtEveryStep) {
  const std::string newer = saved_text(4, 999, 9);
  // Looks for the bytes under whatever name they now have, since the file may have been renamed or
  // copied.
  const auto survives = [&](MemoryStorage& storage) {
    for (const auto& name : storage.names()) {
      if (storage.peek(name) == newer) return true;
    }
    return false;
  };
  for (const std::string& where : {MAIN, TEMP}) {
    // A fixed range instead of a counted one. A step beyond the last call leaves its fault
    // unfired, and the case then checks an undisturbed run.
    for (std::size_t step = 0; step < 40; ++step) {
      for (const auto fault : {MemoryStorage::Fault::fail, MemoryStorage::Fault::short_write}) {
        for (const bool crash : {false, true}) {
          disk = std::make_shared<MemoryStorage>();
          disk->put(PREV, saved_text(1, 100));
          disk->put(where, newer);
          // Set before the load, so the steps run on through the load, the fresh start and the
          // save.
          disk->inject(step, fault);
          auto s = fresh_state();
          s->load_game();
          // A newer main file blocks writing until the fresh start sets it aside, while a newer
          // temporary file is dealt with by the load itself. Return values are ignored here and at
          // the save, because any step may fail; what counts is that the bytes survive.
          if (where == MAIN) {
            s->new_game();
            s->prepare_fresh_start_after_future_save();
          }
          s->save_game("menu");
          if (crash) disk->crash();
          EXPECT_TRUE(survives(*disk)) << where << " step " << step << " crash " << crash;
        }
      }
    }
  }
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

TEST_F(SaveFixture, DefaultStorageIsTheUserDirectory) {
  testing::TempDir dir;
  // Neither directory level is made beforehand, so the save has to create both.
  set_user_data_dir(dir.path() / "nested" / "user");
  {
    // Without a storage argument the state uses the user directory, so the override must be in
    // place before this line.
    GameState s(db);
    s.new_game();
    EXPECT_TRUE(s.save_game("quit"));
  }
  // The override lasts for the whole process and would otherwise leak into later tests.
  set_user_data_dir({});
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "nested" / "user" / MAIN));
}

TEST_F(SaveFixture, UnwritableDirectoryFailsCleanly) {
  testing::TempDir dir;
  // A plain file stands where the directory should be, so nothing can be created below it.
  dir.write("not_a_dir", "x");
  GameState s(db, std::make_shared<FileStorage>(dir.path() / "not_a_dir"));
  s.new_game();
  EXPECT_FALSE(s.save_game("menu"));
  EXPECT_EQ(s.load_game(), Json::object());
  // Nothing can exist below a plain file either, so this counts as no save and not as an
  // unreadable one.
  EXPECT_FALSE(s.load_found_unreadable);
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// Records carry a mark in their stats: a higher mark is a newer record.
std::int64_t mark_of(const Json& record) { return json::get_int(json::get_obj(record, "stats"), "mark", 0); }

// One layout of the disk before the first load; the name appears in failure messages.
struct StartState {
  const char* name;
  // Puts the files on the disk and returns the names whose read fails while the first load runs.
  std::function<std::vector<std::string>(SaveFixture&, MemoryStorage&)> prepare;
};

// Goes back through the parser to add the mark to a valid text. In the states below mark and
// generation rise together, 1 with 100 up to 3 with 300, so the file with the highest generation
// is also the newest by mark.
std::string marked_text(SaveFixture& f, std::int64_t gen, std::int64_t mark) {
  Json r = *json::parse(f.saved_text(gen));
  r["stats"]["mark"] = mark;
  return json::dump_sorted(r);
}

// The list is built once and outlives each fixture, so its functions take the fixture and the disk
// as arguments instead of capturing them.
const std::vector<StartState>& start_states() {
  static const std::vector<StartState> states = {
      {"main and previous good",
       [](SaveFixture& f, MemoryStorage& d) {
         d.put(PREV, marked_text(f, 1, 100));
         d.put(MAIN, marked_text(f, 2, 200));
         return std::vector<std::string>{};
       }},
      {"main missing",
       [](SaveFixture& f, MemoryStorage& d) {
         d.put(PREV, marked_text(f, 1, 100));
         return std::vector<std::string>{};
       }},
      {"newest only in the temporary file",
       [](SaveFixture& f, MemoryStorage& d) {
         d.put(PREV, marked_text(f, 1, 100));
         d.put(MAIN, marked_text(f, 2, 200));
         d.put(TEMP, marked_text(f, 3, 300));
         return std::vector<std::string>{};
       }},
      {"unreadable main",
       [](SaveFixture& f, MemoryStorage& d) {
         d.put(PREV, marked_text(f, 1, 100));
         d.put(MAIN, marked_text(f, 2, 200));
         // The bytes are good but the read fails during the first load. The game resumes from mark
         // 100, and the record with mark 200 is then a newer one that must not be lost.
         return std::vector<std::string>{MAIN};
       }},
  };
  return states;
}

// A load and two saves, from each starting state, with a fault at every step of them and a
// crash or none after: the newest record saved or resumed always loads again, and every file
// that held a record newer than the one in play is still on disk, byte for byte.
TEST_F(SaveFixture, NoFaultOfALoadOrASaveLosesTheNewestRecord) {
  int cases = 0;
  for (const StartState& start : start_states()) {
    // Plays one whole case on a new disk and returns the number of storage calls. The first run,
    // without a step, gives the count that sets the range of the others.
    const auto run = [&](std::optional<std::size_t> step, MemoryStorage::Fault fault, bool crash) {
      disk = std::make_shared<MemoryStorage>();
      const std::vector<std::string> unread = start.prepare(*this, *disk);
      std::vector<std::string> initial;
      // Remembers contents and not names, since a file may be kept under another name.
      for (const auto& name : disk->names()) initial.push_back(*disk->peek(name));
      for (const auto& name : unread) disk->inject_on(Op::read, name, MemoryStorage::Fault::fail);
      if (step) disk->inject(*step, fault);
      auto s = fresh_state();
      Json loaded = s->load_game();
      // Ends the read failures, which belong to the first load. The step fault is dropped with
      // them and has to be set again.
      disk->clear_faults();
      if (step) disk->inject(*step, fault);  // the step may lie in a save as well
      if (loaded.empty()) s->new_game();
      // A record without a mark counts as 0, so a farm started because nothing loaded ranks below
      // every starting file.
      const std::int64_t in_play = mark_of(s->data);
      std::int64_t newest = in_play;
      // Both marks lie above those on the disk. `newest` rises when a save reports success: if the
      // first succeeds and the second fails, 1000 is owed. Finding 1001 is then fine too, hence
      // the check for at least.
      for (const std::int64_t mark : {1000, 1001}) {
        s->data["stats"]["mark"] = mark;
        if (s->save_game("autosave")) newest = mark;
      }
      if (crash) disk->crash();
      disk->clear_faults();
      const std::string where = std::string(start.name) + " step " + (step ? std::to_string(*step) : "none") +
                                (crash ? " crash" : "") + (fault == MemoryStorage::Fault::short_write ? " short" : "");
      auto after = fresh_state();
      const Json again = after->load_game();
      EXPECT_GE(mark_of(again), newest) << where;
      if (again.empty()) ADD_FAILURE() << "nothing loads after " << where;
      for (const std::string& bytes : initial) {
        const auto parsed = json::parse(bytes);
        // Files older than the record in play may be rotated away. With 200 in play, the file with
        // 100 can go, but one with 300 that the load passed over must still be there.
        if (!parsed || mark_of(*parsed) <= in_play) continue;
        bool kept = false;
        for (const auto& name : disk->names()) kept = kept || disk->peek(name) == bytes;
        EXPECT_TRUE(kept) << "record " << mark_of(*parsed) << " lost after " << where;
      }
      ++cases;
      return disk->calls().size();
    };
    const std::size_t steps = run(std::nullopt, MemoryStorage::Fault::fail, false);
    ASSERT_GT(steps, 10u) << start.name;
    // The highest steps fall in or beyond the closing load, which runs with its faults cleared.
    // Those cases check an undisturbed run, with and without a crash.
    for (std::size_t step = 0; step < steps + 4; ++step) {
      for (const auto fault : {MemoryStorage::Fault::fail, MemoryStorage::Fault::short_write}) {
        for (const bool crash : {false, true}) run(step, fault, crash);
      }
    }
  }
  EXPECT_GT(cases, 200);
}

// A record resumed from the temporary file is the main file before the next save empties
// the temporary file, so that save failing loses nothing.
TEST_F(SaveFixture, RecordRecoveredFromTheTemporaryFileBecomesTheMainFile) {
  disk->put(PREV, saved_text(1, 100));
  disk->put(MAIN, saved_text(2, 200));
  disk->put(TEMP, saved_text(3, 300));
  auto s = fresh_state();
  ASSERT_EQ(s->load_game()["gold"], 300);
  // The load has already done the rotation: 300 went from the temporary to the main name, 200
  // became the previous file, and 100 was given up.
  EXPECT_FALSE(disk->has(TEMP));
  EXPECT_EQ(gold_of(MAIN), 300);
  EXPECT_EQ(gold_of(PREV), 200);
  // The next save cuts its temporary file short. Had the record with 300 still been there alone,
  // this failure would have destroyed it.
  disk->inject_on(Op::write, TEMP, MemoryStorage::Fault::short_write);
  s->data["gold"] = 400;
  EXPECT_FALSE(s->save_game("autosave"));
  disk->crash();
  EXPECT_EQ(fresh_state()->load_game()["gold"], 300);
}

// A main file that would not read at the load keeps a name of its own, however many saves follow.
TEST_F(SaveFixture, UnreadMainFileOutlivesLaterSaves) {
  disk->put(PREV, saved_text(1, 100));
  const std::string main = saved_text(2, 200);
  disk->put(MAIN, main);
  disk->inject_on(Op::read, MAIN, MemoryStorage::Fault::fail);
  disk->inject_on(Op::rename, MAIN, MemoryStorage::Fault::fail);  // not even set aside at the load
  auto s = fresh_state();
  ASSERT_EQ(s->load_game()["gold"], 100);
  disk->clear_faults();
  // Two saves are needed: one could move the unread file to the previous name, where it would
  // still exist, and the next would push it out.
  for (const std::int64_t gold : {300, 400}) {
    s->data["gold"] = gold;
    ASSERT_TRUE(s->save_game("autosave"));
  }
  EXPECT_EQ(*disk->peek(CORRUPT), main);
  EXPECT_EQ(gold_of(MAIN), 400);
}

// When nothing loads, a new farm's saves rename nothing over the files that were there.
TEST_F(SaveFixture, NewFarmKeepsEveryFileThatDidNotLoad) {
  struct Case {
    const char* name;
    std::string main, prev;
    bool read_fails;
  };
  // The first pair reads well but holds no valid record; the second holds valid records whose
  // reads fail during the load.
  for (const Case& c : {Case{"bad contents", "not json", "{\"v\":7,\"gold\":-1}", false},
                        Case{"unreadable", saved_text(2, 200), saved_text(1, 100), true}}) {
    disk = std::make_shared<MemoryStorage>();
    disk->put(MAIN, c.main);
    disk->put(PREV, c.prev);
    if (c.read_fails) {
      disk->inject_on(Op::read, MAIN, MemoryStorage::Fault::fail);
      disk->inject_on(Op::read, PREV, MemoryStorage::Fault::fail);
      // Keeps the load from moving the main file aside, so the first save finds it still under the
      // main name.
      disk->inject_on(Op::rename, MAIN, MemoryStorage::Fault::fail);
    }
    auto s = fresh_state();
    EXPECT_TRUE(s->load_game().empty()) << c.name;
    EXPECT_TRUE(s->load_found_unreadable) << c.name;
    disk->clear_faults();
    s->new_game();
    // Enough saves to replace both the main and the previous file, so anything still under those
    // names would be gone.
    for (int i = 0; i < 3; ++i) {
      s->data["gold"] = 10 + i;
      ASSERT_TRUE(s->save_game("menu")) << c.name;
    }
    // Collects contents regardless of name, because either file may have been moved.
    std::set<std::string> held;
    for (const auto& name : disk->names()) held.insert(*disk->peek(name));
    EXPECT_TRUE(held.count(c.main)) << c.name;
    EXPECT_TRUE(held.count(c.prev)) << c.name;
  }
}

// A first save that crashed leaves half a temporary file: that is no save of the player's.
TEST_F(SaveFixture, HalfWrittenFirstSaveIsNotAnUnreadableSave) {
  disk->put(TEMP, saved_text(1, 100).substr(0, 300));
  auto s = fresh_state();
  EXPECT_TRUE(s->load_game().empty());
  // With no main or previous file beside it, the broken text is not reported, whereas a broken
  // main file does set the flag.
  EXPECT_FALSE(s->load_found_unreadable);
}

TEST_F(SaveFixture, RecoveryMarkNeverComesFromOutside) {
  auto a = fresh_state();
  a->new_game();
  a->data["_recovered_previous"] = true;
  Json record = a->data;
  // Encoded by hand, because export_base64 would leave the mark out and the import would have
  // nothing to drop.
  const std::string code = base64_encode(json::dump_sorted(record));
  auto b = fresh_state();
  ASSERT_TRUE(b->import_base64(code).contains("state"));
  EXPECT_FALSE(b->data.contains("_recovered_previous"));
  disk->put(MAIN, json::dump_sorted(record));
  auto c = fresh_state();
  EXPECT_FALSE(c->load_game().contains("_recovered_previous"));
}

TEST_F(SaveFixture, WrappedBackupCodeImports) {
  auto a = fresh_state();
  a->new_game();
  a->data["gold"] = 4321;
  const std::string code = a->export_base64();
  std::string wrapped;
  // Breaks the code into lines of 76 with mixed ends: a newline and a space after the first, CR LF
  // after the second, then by turns. The import has to skip blanks inside the code as well as
  // around it.
  for (std::size_t i = 0; i < code.size(); i += 76) wrapped += code.substr(i, 76) + (i % 152 ? "\r\n" : "\n ");
  auto b = fresh_state();
  ASSERT_TRUE(b->import_base64("\t" + wrapped).contains("state"));
  EXPECT_EQ(b->data["gold"], 4321);
}

TEST_F(SaveFixture, TooLargeRecordIsRefusedForItsSizeAndNeverImports) {
  auto a = fresh_state();
  a->new_game();
  // The note alone is as long as the limit, so the record around it takes the text over.
  a->data["flags"]["long_note"] = std::string(MAX_RECORD_TEXT, 'n');
  EXPECT_FALSE(a->save_game("menu"));
  EXPECT_FALSE(a->save_game("menu"));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "Save not written: the record is too large to save.");

  // A code within the import limit whose record, filled in on load, no longer fits a save.
  Json small = *json::parse(saved_text(1));
  small.erase("flags");
  // Backfill brings `flags` back, eleven bytes the code did not carry.
  small["stats"]["pad"] = std::string(MAX_RECORD_TEXT - json::dump_sorted(small).size() - 13, 'p');
  ASSERT_LE(json::dump_sorted(small).size(), MAX_RECORD_TEXT);
  const std::string code = base64_encode(json::dump_sorted(small));
  auto b = fresh_state();
  b->new_game();
  const Json before = b->data;
  // A record that could be imported but not saved again is refused as a whole, and the one in play
  // stays.
  EXPECT_EQ(b->import_base64(code), (Json{{"error", "corrupt"}}));
  EXPECT_EQ(b->data, before);
}

TEST_F(SaveFixture, StorageFailuresAreLoggedOncePerReason) {
  auto s = fresh_state();
  s->new_game();
  // A fault set by name holds for all three attempts, and the changed gold gives each save
  // something new to write.
  disk->inject_on(Op::open_write, TEMP, MemoryStorage::Fault::fail);
  for (int i = 0; i < 3; ++i) {
    s->data["gold"] = 10 + i;
    EXPECT_FALSE(s->save_game("autosave"));
  }
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("temporary file"), std::string::npos);
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// Wide objects cost no more per key than small ones; the tests assert the answers only.
TEST_F(SaveFixture, WideAndMisplacedRecordsImport) {
  auto source = fresh_state();
  source->new_game();
  // Scanning the object once per key would take about five billion steps at this size, so work
  // that grows with the square of the width shows as a very slow test.
  for (int i = 0; i < 100000; ++i) source->data["flags"]["f" + std::to_string(i)] = true;
  auto wide = fresh_state();
  ASSERT_TRUE(wide->import_base64(source->export_base64()).contains("state"));
  EXPECT_EQ(wide->data["flags"].size(), 100000u);
  EXPECT_EQ(wide->data["flags"]["f99999"], true);

  // Starts the record over, which drops the wide `flags` before the second half.
  source->new_game();
  for (int i = 0; i < 6000; ++i) {
    // The keys are 6000 distinct places, with x from 1000 to 1099 and y from 1000 to 1059: i = 250
    // gives "1050,1002".
    source->data["farm"]["crops"][std::to_string(1000 + i % 100) + "," + std::to_string(1000 + i / 100)] = {{"id", "crop_a"}, {"stage", 1}};
  }
  auto misplaced = fresh_state();
  ASSERT_TRUE(misplaced->import_base64(source->export_base64()).contains("state"));
  const Json& farm = misplaced->data["farm"];
  // Each crop must end up in one list or the other. The sum shows that none was dropped or merged,
  // without fixing how many go where.
  EXPECT_EQ(farm["crops"].size() + farm["stranded_crops"].size(), 6000u);
}

}  // namespace
}  // namespace loamridge
