/*
 * Drives the bag of a freshly started game through adding, removing, granting, claiming and
 * pinning items, and compares the JSON record after each step. The fixture owns one content
 * database and one game state, and tests write straight into the record to set up a bag before
 * calling the state's methods. Refused calls are checked twice, once by their return value and
 * once by the record staying as it was. The last test ties the bag to the validator, because both
 * must agree on the largest stack.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/storage.hpp"
#include "record/game_state.hpp"
#include "record/validator.hpp"

namespace loamridge {
namespace {

// The order of the members matters: state is built from db, and members are initialised in the
// order they are declared. GoogleTest makes a new fixture for each test, so no bag carries over.
struct BagFixture : ::testing::Test {
  ContentDb db;
  GameState state{db, std::make_shared<MemoryStorage>()};
  void SetUp() override {
    // The save's stack ceiling grows from the amounts content names: this one allows 999.
    db.data["stack_room"] = {{"qty", 999}};
    state.new_game();
  }

  // Replaces what new_game put in the bag. Item i sits at index i with quantity 1, so item_3 is
  // bag()[3], and no two stacks share an id that would let them merge.
  void fill_bag_with_distinct(int count) {
    state.data["inventory"] = Json::array();
    for (int i = 0; i < count; ++i) state.data["inventory"].push_back({{"id", "item_" + std::to_string(i)}, {"qty", 1}});
  }
  // Returns a reference into the record, so assigning to bag() replaces the inventory that the
  // state itself reads.
  Json& bag() { return state.data["inventory"]; }
};

TEST_F(BagFixture, StackKeysKeepNoQualityApartFromNormal) {
  // The key is id, quality and source crop joined by bars. An absent part stays empty but keeps
  // its bar, which is why jam without a quality has two bars in a row.
  EXPECT_EQ(GameState::stack_key({{"id", "jam"}, {"src_crop", "pawsnip"}}), "jam||pawsnip");
  EXPECT_EQ(GameState::stack_key({{"id", "egg"}, {"quality", "normal"}}), "egg|normal|");
  EXPECT_NE(GameState::stack_key({{"id", "egg"}}), GameState::stack_key({{"id", "egg"}, {"quality", "normal"}}));
}

TEST_F(BagFixture, FullBagMergesButRefusesANewKind) {
  fill_bag_with_distinct(12);
  // Twelve stacks fill the starting bag, but a merge needs no new slot: item_3 goes from 1 to 1 +
  // 5 = 6.
  EXPECT_TRUE(state.add_item({{"id", "item_3"}, {"qty", 5}}));
  EXPECT_EQ(bag()[3]["qty"], 6);
  // Copies the whole record, not just the bag, so a refused add that touched any other key would
  // show up as well.
  const Json before = state.data;
  EXPECT_FALSE(state.add_item({{"id", "new_thing"}}));
  EXPECT_EQ(state.data, before);
  EXPECT_EQ(state.bag_full_message(), "Make room in the backpack \xe2\x80\x94 or see Biscuit about a bigger one.");

  // Setting the flag in the record is enough: the cap is worked out from it on the next call and
  // rises to 24.
  state.data["upgrades"]["backpack"] = true;
  EXPECT_EQ(state.slot_cap(), 24);
  EXPECT_TRUE(state.add_item({{"id", "new_thing"}}));
  // The thirteenth kind goes to the end, and an item given without a quantity counts as one.
  EXPECT_EQ(bag().back(), (Json{{"id", "new_thing"}, {"qty", 1}}));
  EXPECT_EQ(state.bag_full_message(), "Make room in the backpack first.");
}

TEST_F(BagFixture, NormalQualityOpensItsOwnSlot) {
  bag() = Json::array({{{"id", "egg"}, {"qty", 2}}});
  // Absent quality and "normal" give different stack keys, so the 3 eggs may not join the 2
  // already held.
  EXPECT_TRUE(state.add_item({{"id", "egg"}, {"qty", 3}, {"quality", "normal"}}));
  ASSERT_EQ(bag().size(), 2u);
  EXPECT_EQ(bag()[1], (Json{{"id", "egg"}, {"qty", 3}, {"quality", "normal"}}));
}

TEST_F(BagFixture, RealQuantitiesAreStoredWholeAndEmptyItemsRefused) {
  bag() = Json::array();
  EXPECT_TRUE(state.add_item({{"id", "egg"}, {"qty", 2.0}}));
  // The type is checked apart from the value because JSON equality treats 2 and 2.0 as equal.
  EXPECT_TRUE(bag()[0]["qty"].is_number_integer());
  EXPECT_FALSE(state.add_item({{"id", "egg"}, {"qty", 0}}));
  EXPECT_FALSE(state.add_item({{"id", "egg"}, {"qty", -3}}));
  EXPECT_EQ(bag()[0]["qty"], 2);
}

TEST_F(BagFixture, RemovalTakesLowestQualityFromTheBackAllOrNothing) {
  bag() = Json::array({{{"id", "a"}, {"qty", 2}}, {{"id", "a"}, {"qty", 1}, {"quality", "gold"}}, {{"id", "a"}, {"qty", 3}}});
  // The two plain stacks hold 2 + 3 = 5. Taking 4 from the back empties the last stack of 3, then
  // takes 1 from the first and leaves 1. The gold one is not touched while plain ones suffice.
  EXPECT_TRUE(state.remove_item("a", 4));
  EXPECT_EQ(bag(), Json::array({{{"id", "a"}, {"qty", 1}}, {{"id", "a"}, {"qty", 1}, {"quality", "gold"}}}));

  const Json before = bag();
  // Only 1 plain and 1 gold are left, so 3 cannot be met and neither stack may shrink. A request
  // for zero is refused too, not treated as done.
  EXPECT_FALSE(state.remove_item("a", 3));
  EXPECT_FALSE(state.remove_item("a", 0));
  EXPECT_EQ(bag(), before);
}

TEST_F(BagFixture, RemovalPassesAndFilters) {
  bag() = Json::array({{{"id", "a"}, {"qty", 1}, {"quality", "silver"}},
                       {{"id", "a"}, {"qty", 1}, {"quality", "normal"}},
                       {{"id", "a"}, {"qty", 1}, {"quality", "odd"}},
                       {{"id", "jam"}, {"qty", 2}, {"srcCrop", "pawsnip"}},
                       {{"id", "jam"}, {"qty", 1}, {"src_crop", "turnip"}}});
  // Without a quality filter every stack with the id counts, even the one whose quality is "odd".
  EXPECT_EQ(state.count_item("a"), 3);
  EXPECT_EQ(state.count_item("a", "silver"), 1);
  // The stack spells its key srcCrop while the other uses src_crop; the filter has to see both
  // spellings.
  EXPECT_EQ(state.count_item("jam", std::nullopt, "pawsnip"), 2);
  EXPECT_TRUE(state.has_item("jam", 3));
  EXPECT_FALSE(state.has_item("jam", 0));

  // An unknown quality text is counted, so it must also be taken: removal stays all-or-nothing.
  EXPECT_TRUE(state.remove_item("a", 3));
  EXPECT_EQ(state.count_item("a"), 0);
  EXPECT_TRUE(state.remove_item("jam", 2, std::nullopt, "pawsnip"));
  EXPECT_EQ(bag(), Json::array({{{"id", "jam"}, {"qty", 1}, {"src_crop", "turnip"}}}));
  // One jam is left but it carries no quality, and a quality filter must not accept that as gold.
  EXPECT_FALSE(state.remove_item("jam", 1, "gold"));
}

TEST_F(BagFixture, GrantQueuesAndMergesPending) {
  fill_bag_with_distinct(12);
  // False means the reward was queued, not lost. The second grant has the same stack key, so the
  // queue holds one entry of 2 + 3 = 5.
  EXPECT_FALSE(state.grant_item_or_queue({{"id", "ore"}, {"qty", 2}}));
  EXPECT_FALSE(state.grant_item_or_queue({{"id", "ore"}, {"qty", 3}}));
  EXPECT_EQ(state.data["pending_rewards"], Json::array({{{"id", "ore"}, {"qty", 5}}}));
  // item_0 already has a stack, so even a full bag takes it at once.
  EXPECT_TRUE(state.grant_item_or_queue({{"id", "item_0"}}));
}

TEST_F(BagFixture, ClaimDeliversWhatFitsAndKeepsTheRestInOrder) {
  fill_bag_with_distinct(12);
  state.data["pending_rewards"] = Json::array({{{"id", "x"}, {"qty", 1}}, {{"id", "item_5"}, {"qty", 2}}});
  // An entry that does not fit must not block those behind it: x needs a slot and stays, while
  // item_5 merges to 1 + 2 = 3. Only what was delivered is returned.
  const Json delivered = state.claim_pending_rewards();
  EXPECT_EQ(delivered, Json::array({{{"id", "item_5"}, {"qty", 2}}}));
  EXPECT_EQ(state.data["pending_rewards"], Json::array({{{"id", "x"}, {"qty", 1}}}));
  EXPECT_EQ(bag()[5]["qty"], 3);
}

TEST_F(BagFixture, NewGameFavouritesFollowTheBag) {
  // A favourite resolves to the live stack, so its current quantity comes along.
  EXPECT_EQ(state.favourite_item(4), (Json{{"id", "seed_pawsnip"}, {"qty", 15}}));
  EXPECT_EQ(state.favourite_inventory_index(1), 1);
  // With the last seed gone the pin finds no stack, giving an empty object and index -1. Slot 5
  // lies past the five favourites and gives -1 as well.
  EXPECT_TRUE(state.remove_item("seed_pawsnip", 15));
  EXPECT_EQ(state.favourite_item(4), Json::object());
  EXPECT_EQ(state.favourite_inventory_index(4), -1);
  EXPECT_EQ(state.favourite_inventory_index(5), -1);
  // The pin itself outlives the stack and holds no quantity.
  EXPECT_EQ(state.data["favourites"][4], (Json{{"id", "seed_pawsnip"}}));
}

TEST_F(BagFixture, DefaultFavouritesFallBackToAnyNonTool) {
  const Json bag_list = Json::array({{{"id", "egg"}, {"qty", 1}}, {{"id", "tool_axe"}, {"qty", 1}}});
  // The axe has its own place at index 2 and the egg fills index 4. Unfilled places are null, so
  // the list has five entries even for an empty bag.
  EXPECT_EQ(GameState::default_favourites(bag_list),
            Json::array({nullptr, nullptr, {{"id", "tool_axe"}}, nullptr, {{"id", "egg"}}}));
  EXPECT_EQ(GameState::default_favourites(Json::array()), Json::array({nullptr, nullptr, nullptr, nullptr, nullptr}));
}

TEST_F(BagFixture, AssignPinsMovesAndUnpins) {
  // Pinning bag index 0 to slot 2 also clears slot 0, so one stack is not pinned twice.
  EXPECT_TRUE(state.assign_favourite(2, 0));
  EXPECT_TRUE(state.data["favourites"][0].is_null());
  EXPECT_EQ(state.data["favourites"][2], (Json{{"id", "tool_hoe"}}));
  // The same call again works as a toggle and removes the pin.
  EXPECT_TRUE(state.assign_favourite(2, 0));
  EXPECT_TRUE(state.data["favourites"][2].is_null());

  // A bag index past the end is no error: the call succeeds and leaves the slot null.
  EXPECT_TRUE(state.assign_favourite(3, 99));
  EXPECT_TRUE(state.data["favourites"][3].is_null());
  EXPECT_FALSE(state.assign_favourite(5, 0));
  EXPECT_FALSE(state.assign_favourite(-1, 0));
  // A favourites list of the wrong length is refused even for a slot it does hold.
  state.data["favourites"] = Json::array({nullptr, nullptr});
  EXPECT_FALSE(state.assign_favourite(0, 0));
}

TEST_F(BagFixture, FavouriteRefsCopyOnlyPresentKeys) {
  EXPECT_TRUE(GameState::favourite_ref(Json(3)).is_null());
  EXPECT_TRUE(GameState::favourite_ref({{"id", 4}}).is_null());
  const Json stack = {{"id", "egg"}, {"qty", 3}, {"quality", "gold"}};
  const Json ref = GameState::favourite_ref(stack);
  EXPECT_EQ(ref, (Json{{"id", "egg"}, {"quality", "gold"}}));
  EXPECT_TRUE(GameState::favourite_matches(ref, stack));
  // An absent key must be absent on both sides: a reference without quality does not match a gold
  // stack, and below an extra src_crop breaks the match.
  EXPECT_FALSE(GameState::favourite_matches({{"id", "egg"}}, stack));
  EXPECT_FALSE(GameState::favourite_matches(ref, {{"id", "egg"}, {"quality", "gold"}, {"src_crop", "x"}}));
}

// Every way into the bag stops at the stack the save accepts, so a play can never leave a
// record that refuses to save.
TEST_F(BagFixture, AdditionsStopAtTheStackTheSaveAccepts) {
  // The limit comes from the validator itself; the assert stops the test if it is not 999, since
  // the cases are built around that number.
  const std::int64_t ceiling = validator_ceilings(db).item_quantity;
  ASSERT_EQ(ceiling, 999);
  struct Case {
    std::int64_t held, added;
    bool taken;
  };
  // 998 + 1 just reaches 999 and is taken, 999 + 1 is refused. The last case would overflow a
  // 64-bit sum, so it also checks that the comparison copes with huge amounts.
  for (const Case c : {Case{0, 999, true}, Case{0, 1000, false}, Case{998, 1, true}, Case{999, 1, false},
                       Case{500, std::numeric_limits<std::int64_t>::max(), false}}) {
    bag() = Json::array();
    if (c.held > 0) bag().push_back({{"id", "egg"}, {"qty", c.held}});
    EXPECT_EQ(state.add_item({{"id", "egg"}, {"qty", c.added}}), c.taken) << c.held << " + " << c.added;
    EXPECT_TRUE(state.save_game("autosave")) << c.held << " + " << c.added;
  }
  // Owed rewards are judged by the same ceiling.
  bag() = Json::array();
  fill_bag_with_distinct(12);
  state.data["pending_rewards"] = Json::array({{{"id", "egg"}, {"qty", 990}}});
  // 990 + 20 = 1010 passes the ceiling, so the owed entry stays at 990. The next grant makes
  // exactly 999 and merges. Both return false, so only the stored quantity tells them apart.
  EXPECT_FALSE(state.grant_item_or_queue({{"id", "egg"}, {"qty", 20}}));
  EXPECT_EQ(state.data["pending_rewards"][0]["qty"], 990);
  EXPECT_FALSE(state.grant_item_or_queue({{"id", "egg"}, {"qty", 9}}));
  EXPECT_EQ(state.data["pending_rewards"][0]["qty"], 999);
  EXPECT_TRUE(state.save_game("autosave"));
}

}  // namespace
}  // namespace loamridge
