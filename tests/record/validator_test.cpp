/*
 * Checks which save records save_refusal lets through and how the limits behind it are worked out.
 * The main test builds one new game record, lets each table row change a copy of it and compares
 * the emptiness of the returned reason with the expected verdict. Two more tests change the
 * content instead, to show that the quantity and gold ceilings and the number of request slots
 * follow it. The last one tries the id and nesting helpers on short strings.
 */
#include "record/validator.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "platform/storage.hpp"
#include "record/game_state.hpp"
#include "record/record_fixture.hpp"

namespace loamridge {
namespace {

// One row of the table. The change is made to a record that is otherwise valid, so a refusal can
// be put down to that edit.
struct Rule {
  const char* name;
  std::function<void(Json&)> change;
  bool accepted;
};

// A resident row that passes as it stands. Callers vary the id, because two dogs may not share
// one, or alter a single field of the result.
Json dog(const std::string& id) { return {{"id", id}, {"source_id", "dog_0"}, {"name", "Rex"}, {"affection", 3}}; }

TEST(Validator, EveryRuleAcceptsAndRefuses) {
  const ContentDb db = testing::record_content();
  const Json base = build_new_game_record(db).record;
  // Where there is a limit, rows sit on both sides of it, such as gold 1157625 and 1157626. Types
  // matter per field: v may be the text "7" but save_gen may not, and 12.0 passes as whole gold
  // while 2.5 fails. 9007199254740993 has no exact double, so a check that converted first would
  // round it to 2^53 and let it through. The year 0 row and one year 100001 row drop the board, so
  // that a check on the board can't be what refuses them.
  const std::vector<Rule> rules = {
      {"fresh record", [](Json&) {}, true},
      {"v absent", [](Json& r) { r.erase("v"); }, false},
      {"v 0", [](Json& r) { r["v"] = 0; }, false},
      {"v 8", [](Json& r) { r["v"] = 8; }, false},
      {"v as text", [](Json& r) { r["v"] = "7"; }, true},
      {"dialogue 14 lines", [](Json& r) {
         // push_back turns a null entry into an array, so nana needs no list beforehand. The ids
         // differ, which leaves the length as the thing under test.
         for (int i = 0; i < 14; ++i) r["dialogue_recent"]["nana"].push_back("l" + std::to_string(i));
       }, true},
      {"dialogue 15 lines", [](Json& r) {
         for (int i = 0; i < 15; ++i) r["dialogue_recent"]["nana"].push_back("l" + std::to_string(i));
       }, false},
      {"dialogue 15 lines in a version 2 save", [](Json& r) {
         // The limit of 14 isn't applied to a version 2 save, so its longer list still passes.
         r["v"] = 2;
         for (int i = 0; i < 15; ++i) r["dialogue_recent"]["nana"].push_back("l" + std::to_string(i));
       }, true},
      {"dialogue repeated line", [](Json& r) { r["dialogue_recent"]["nana"] = {"a", "a"}; }, false},
      {"dialogue unsafe villager", [](Json& r) { r["dialogue_recent"]["Nana"] = Json::array(); }, false},
      {"note true", [](Json& r) { r["collections"]["notes"]["note_deep"] = true; }, true},
      {"note 1", [](Json& r) { r["collections"]["notes"]["note_deep"] = 1; }, false},
      {"unknown note", [](Json& r) { r["collections"]["notes"]["note_tin"] = true; }, false},
      {"five null pins", [](Json& r) { r["favourites"] = {nullptr, nullptr, nullptr, nullptr, nullptr}; }, true},
      {"four pins", [](Json& r) { r["favourites"] = {nullptr, nullptr, nullptr, nullptr}; }, false},
      {"repeated pin", [](Json& r) {
         // Nulls fill the list up to five, since a list of four is refused for its length alone.
         r["favourites"] = {{{"id", "tool_hoe"}}, {{"id", "tool_hoe"}}, nullptr, nullptr, nullptr};
       }, false},
      {"same id other quality", [](Json& r) {
         // A pin is identified by id and quality together, so a plain egg and a gold egg count as
         // two.
         r["favourites"] = {{{"id", "egg"}}, {{"id", "egg"}, {"quality", "gold"}}, nullptr, nullptr, nullptr};
       }, true},
      {"pin with qty", [](Json& r) { r["favourites"][0]["qty"] = 1; }, false},
      {"pin of odd quality", [](Json& r) { r["favourites"][0]["quality"] = "shiny"; }, false},
      {"repeated pin in a version 4 save", [](Json& r) {
         r["v"] = 4;
         // In a version 4 save neither the repeat nor the short list is a reason to refuse.
         r["favourites"] = {{{"id", "tool_hoe"}}, {{"id", "tool_hoe"}}};
       }, true},
      {"unknown reason", [](Json& r) { r["save_reason"] = "nap"; }, false},
      {"scents active authored", [](Json& r) { r["scents"]["active"] = "case_1"; r["scents"]["carrying"] = "case_1"; }, true},
      {"scents active unknown", [](Json& r) { r["scents"]["active"] = "case_99"; }, false},
      {"scents carrying another", [](Json& r) { r["scents"]["active"] = "case_1"; r["scents"]["carrying"] = "case_2"; }, false},
      {"scents resolved active", [](Json& r) { r["scents"]["active"] = "case_1"; r["scents"]["resolved"] = {"case_1"}; }, false},
      {"scents resolved twice", [](Json& r) { r["scents"]["resolved"] = {"case_2", "case_2"}; }, false},
      {"scents extra key", [](Json& r) { r["scents"]["x"] = 1; }, false},
      {"scents day real", [](Json& r) { r["scents"]["last_resolved_day"] = 2.5; }, false},
      {"two dogs", [](Json& r) { r["residents"]["dogs"] = {dog("r1"), dog("r2")}; }, true},
      {"dogs share an id", [](Json& r) { r["residents"]["dogs"] = {dog("r1"), dog("r1")}; }, false},
      {"seven dogs", [](Json& r) {
         // Ids r0 to r6 are distinct, so the number of dogs is what fails and not a shared id.
         for (int i = 0; i < 7; ++i) r["residents"]["dogs"].push_back(dog("r" + std::to_string(i)));
       }, false},
      {"dog name 20", [](Json& r) { Json d = dog("r1"); d["name"] = std::string(20, 'a'); r["residents"]["dogs"] = {d}; }, true},
      {"dog name 21", [](Json& r) { Json d = dog("r1"); d["name"] = std::string(21, 'a'); r["residents"]["dogs"] = {d}; }, false},
      {"dog name of 20 letters beyond ascii", [](Json& r) {
         std::string name;
         // Each pass adds one letter of two UTF-8 bytes. The name ends at 40 bytes but 20 letters,
         // which passes only if the limit of 20 counts letters.
         for (int i = 0; i < 20; ++i) name += "\xc3\xa9";
         Json d = dog("r1");
         d["name"] = name;
         r["residents"]["dogs"] = {d};
       }, true},
      {"dog without affection", [](Json& r) { Json d = dog("r1"); d.erase("affection"); r["residents"]["dogs"] = {d}; }, true},
      {"dog affection -1", [](Json& r) { Json d = dog("r1"); d["affection"] = -1; r["residents"]["dogs"] = {d}; }, false},
      {"dog mark not bool", [](Json& r) { Json d = dog("r1"); d["fed_today"] = 1; r["residents"]["dogs"] = {d}; }, false},
      {"residents without next_id", [](Json& r) { r["residents"].erase("next_id"); }, true},
      {"next_id 0", [](Json& r) { r["residents"]["next_id"] = 0; }, false},
      {"two open requests", [](Json& r) {
         // The second request expires on the day it was posted, which is still allowed; expiring
         // one day earlier is refused below.
         r["board"]["open"] = {{{"id", "req_1"}, {"posted_day", 1}, {"expires_day", 8}}, {{"id", "req_2"}, {"posted_day", 1}, {"expires_day", 1}}};
       }, true},
      {"three open requests", [](Json& r) {
         for (int i = 0; i < 3; ++i) r["board"]["open"].push_back({{"id", "req_1"}, {"posted_day", 1}, {"expires_day", 8}});
       }, false},
      {"request expiring before posting", [](Json& r) { r["board"]["open"] = {{{"id", "req_1"}, {"posted_day", 5}, {"expires_day", 4}}}; }, false},
      {"request without days", [](Json& r) { r["board"]["open"] = {{{"id", "req_1"}}}; }, false},
      {"done row", [](Json& r) { r["board"]["done"] = {{{"id", "req_1"}, {"season", "spring"}, {"year", 1}}}; }, true},
      {"done row from a later year", [](Json& r) { r["board"]["done"] = {{{"id", "req_1"}, {"season", "spring"}, {"year", 2}}}; }, false},
      {"done row twice", [](Json& r) {
         // Year 1 and 1.0 compare as the same number, so the second row repeats the first in id,
         // season and year.
         r["board"]["done"] = {{{"id", "req_1"}, {"season", "fall"}, {"year", 1}}, {{"id", "req_1"}, {"season", "fall"}, {"year", 1.0}}};
       }, false},
      {"gold at the ceiling", [](Json& r) { r["gold"] = 1157625; }, true},
      {"gold above the ceiling", [](Json& r) { r["gold"] = 1157626; }, false},
      {"gold -1", [](Json& r) { r["gold"] = -1; }, false},
      {"gold 2.5", [](Json& r) { r["gold"] = 2.5; }, false},
      {"gold 12.0", [](Json& r) { r["gold"] = 12.0; }, true},
      {"qty 0", [](Json& r) { r["inventory"][0]["qty"] = 0; }, false},
      {"qty 2.5", [](Json& r) { r["inventory"][0]["qty"] = 2.5; }, false},
      {"qty at the ceiling", [](Json& r) { r["inventory"][0]["qty"] = 11025; }, true},
      {"unsafe item id", [](Json& r) { r["inventory"][0]["id"] = "Tool Hoe"; }, false},
      {"106 stacks", [](Json& r) {
         r["favourites"] = {nullptr, nullptr, nullptr, nullptr, nullptr};
         r["inventory"] = Json::array();
         // 106 is one more than the 105 inventory slots that validator_ceilings gives for this
         // content.
         for (int i = 0; i < 106; ++i) r["inventory"].push_back({{"id", "i" + std::to_string(i)}, {"qty", 1}});
       }, false},
      {"pending qty 0", [](Json& r) { r["pending_rewards"] = {{{"id", "egg"}, {"qty", 0}}}; }, false},
      {"shipped stack", [](Json& r) { r["shipped_today"] = {{{"id", "egg"}, {"qty", 4}, {"quality", "gold"}}}; }, true},
      {"shipped not a stack", [](Json& r) { r["shipped_today"] = {"egg"}; }, false},
      {"name not text", [](Json& r) { r["name"] = 3; }, false},
      {"farm a list", [](Json& r) { r["farm"] = Json::array(); }, false},
      {"run absent", [](Json& r) { r.erase("run"); }, true},
      {"season unknown", [](Json& r) { r["season"] = "monsoon"; }, false},
      {"day 29", [](Json& r) { r["day"] = 29; }, false},
      {"day 0", [](Json& r) { r["day"] = 0; }, false},
      {"year 0", [](Json& r) { r["year"] = 0; r.erase("board"); }, false},
      {"year 100000", [](Json& r) { r["year"] = 100000; }, true},
      {"year 100001", [](Json& r) { r["year"] = 100001; }, false},
      {"year 100001 without a board", [](Json& r) { r["year"] = 100001; r.erase("board"); }, false},
      {"year beyond any whole number", [](Json& r) { r["year"] = 1e300; }, false},
      {"save_gen 0", [](Json& r) { r["save_gen"] = 0; }, true},
      {"save_gen 2^53", [](Json& r) { r["save_gen"] = 9007199254740992LL; }, true},
      {"save_gen 2^53 + 1", [](Json& r) { r["save_gen"] = 9007199254740993LL; }, false},
      {"save_gen -1", [](Json& r) { r["save_gen"] = -1; }, false},
      {"save_gen 1.5", [](Json& r) { r["save_gen"] = 1.5; }, false},
      {"save_gen text", [](Json& r) { r["save_gen"] = "7"; }, false},
  };
  for (const auto& rule : rules) {
    // A new copy per row keeps one row's change from leaking into the next.
    Json record = base;
    rule.change(record);
    // An empty reason means the record is accepted.
    const std::string why = save_refusal(record, db);
    EXPECT_EQ(why.empty(), rule.accepted) << rule.name << ": " << why;
  }
}

TEST(Validator, CeilingsFollowTheContent) {
  ContentDb db = testing::record_content();
  // With this content the ceilings are 105 * 105 = 11025 items and 11025 * 105 = 1157625 gold. The
  // extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(validator_ceilings(db).to_json(), (Json{{"inventory_slots", 105}, {"item_quantity", 11025}, {"gold", 1157625}}));
  // Amounts count under their own key, list members under the list's key, negatives as 0.
  db.data["shops"] = {{"stock", Json::array({{{"price", 40.9}}, {{"sell", -900}}})}, {"qty", Json::array({3, 2})}};
  // This number stands under no amount key, so it must not raise a ceiling.
  db.data["odd"] = Json::array({99999});
  const auto c = validator_ceilings(db);
  EXPECT_EQ(c.item_quantity, 3 * 105 * 105);
  // The larger quantity, 3, gives 33075 items. The price 40.9 counts as 40, so gold becomes 40 *
  // 33075 * 105 = 138915000.
  EXPECT_EQ(c.gold, 40 * c.item_quantity * 105);
  GameState state(db, std::make_shared<MemoryStorage>());
  EXPECT_EQ(state.validator_ceilings()["gold"], c.gold);
}

TEST(Validator, RequestSlotsDefaultToTwo) {
  ContentDb db = testing::record_content();
  // Without a slots entry two requests may be open, which the two rows below use up.
  db.data["requests"]["rules"] = Json::object();
  Json record = build_new_game_record(db).record;
  record["board"]["open"] = {{{"id", "req_1"}, {"posted_day", 1}, {"expires_day", 8}}, {{"id", "req_2"}, {"posted_day", 1}, {"expires_day", 8}}};
  EXPECT_EQ(save_refusal(record, db), "");
  // A negative count isn't replaced by the default of two, so the same record is now refused.
  db.data["requests"]["rules"]["slots"] = -4;
  EXPECT_NE(save_refusal(record, db), "");
}

TEST(Validator, SafeIdsAndNesting) {
  EXPECT_TRUE(is_safe_id("seed_pawsnip_2"));
  EXPECT_TRUE(is_safe_id(std::string(64, 'a')));
  EXPECT_FALSE(is_safe_id(std::string(65, 'a')));
  EXPECT_FALSE(is_safe_id(""));
  EXPECT_FALSE(is_safe_id("Seed"));
  EXPECT_FALSE(is_safe_id("a-b"));
  // Brackets inside a string don't count, and the outer object is level 1, which isn't deeper than
  // 1.
  EXPECT_FALSE(json_nests_deeper_than(R"({"a":"[[[[[["})", 1));
  EXPECT_TRUE(json_nests_deeper_than("[[1]]", 1));
  // The escaped quote doesn't end the string. If it were taken as the end, the brackets after it
  // would count as levels 2 and 3.
  EXPECT_FALSE(json_nests_deeper_than(R"(["\"[[]"])", 1));
}

}  // namespace
}  // namespace loamridge
