// Meetings with villagers through the real controller, with the villager's node placed on the
// layer: which outcome a TALK gets, in order, and what it shows, grants and saves.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/meetings.hpp"
#include "game/play_driver.hpp"
#include "game/villagers.hpp"
#include "sim/npcs.hpp"
#include "sim/rules.hpp"
#include "support/game_fixture.hpp"
#include "ui/text.hpp"
#include "world/overlays.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;

// Checks what a TALK with a villager leads to by calling the controller's own interaction on a
// sprite placed for the purpose. The Meeting fixture starts a farm, writes the day and hour into
// its record, and offers helpers to talk, hold an item and read counts. Tests shape the record
// first, then talk, then read the dialogue, sounds, saves and flags. Several outcomes compete for
// the same TALK, so many tests set up two at once to show which goes first. A dialogue has to be
// finished before the next TALK is tried.
std::string voiced(const std::string& text) { return normalize_voice_text(text); }

// A new farm past its intro, on day 4 (a Thursday) at noon, with nana's thimble case on offer.
struct Meeting {
  PlayDriver d;
  // The options are built in a lambda because the driver takes them when it is constructed, before
  // the body of this constructor runs.
  Meeting() : d([] {
      PlayDriverOptions o;
      o.content = &shipped_content();
      return o;
    }()) {
    d.press(Key::enter);
    d.finish_dialogue();
    // Day and hour are written straight into the record, so no night passes and nothing else on
    // the farm moves on.
    d.record()["day"] = 4;
    d.record()["run"]["time_min"] = 720;
  }
  GameController& c() { return d.controller(); }
  Hud& hud() { return *d.controller().hud(); }
  Json& flags() { return d.record()["flags"]; }

  // TALK with the villager's sprite on the layer; the sounds the meeting played.
  std::vector<std::string> talk(const std::string& id) {
    // The layer is looked up on each call, since a test may have loaded another map in the
    // meantime.
    Node* layer = d.node("Villagers");
    auto* sprite = layer->add_child(std::make_unique<VillagerSprite>(id, "", d.host().assets()));
    const std::size_t before = d.sounds().size();
    c()._interact_npc(sprite);
    // One copy is kept, so that both iterators below belong to the same list. With 3 sounds before
    // and 5 after, the last two are returned.
    const std::vector<std::string> all = d.sounds();
    // The sprite is gone again before the result is read, so repeated talks do not pile up
    // villagers on the layer.
    layer->remove_child(sprite);
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
  }
  // Holds a stack of the item in favourite slot 5.
  void hold(const std::string& item, int qty = 2) {
    ASSERT_TRUE(d.game().add_item({{"id", item}, {"qty", qty}, {"quality", "normal"}}));
    const Json& bag = d.record()["inventory"];
    // Favourites point at a position in the bag, so the item's index is searched for first. Index
    // 4 is the fifth slot.
    for (std::size_t i = 0; i < bag.size(); ++i)
      if (json::get_str(bag[i], "id") == item) c()._assign_favourite(4, static_cast<int>(i));
    c()._select_slot(4);
    // Without this check a failed pin would turn a gift test into a plain chat and hide the real
    // cause.
    ASSERT_EQ(json::get_str(c().held_item(), "id"), item);
  }
  std::int64_t count(const std::string& item) { return d.game().count_item(item); }
  std::int64_t hearts(const std::string& npc) { return json::get_int(d.record()["hearts"], npc); }
  void finish() { d.finish_dialogue(); }
};

// A crop in paw would normally be given as a gift, so it shows the order: with a parcel pending,
// the first TALK delivers that and leaves both crops; the second takes one.
TEST(Meetings, TheBreakfastGoesBeforeTheGiftAndKeepsTheHeldCrop) {
  Meeting m;
  m.hold("pawsnip");
  m.flags()["nana_breakfast_pending"] = {{"item", "pawsnip"}, {"quality", "normal"}};
  m.talk("nana");
  EXPECT_TRUE(json::get_bool(m.flags(), "nana_breakfast_delivered"));
  EXPECT_FALSE(json::has(m.flags(), "nana_breakfast_pending"));
  EXPECT_EQ(m.c().dialogue_beats(), 2u);
  EXPECT_EQ(m.hud().dialogue_speaker(), "NANA");
  EXPECT_EQ(m.count("pawsnip"), 2);
  EXPECT_EQ(m.c().save_calls().back().reason, "autosave");
  m.finish();
  // Nothing pending now: the crop in paw is a gift.
  m.talk("nana");
  EXPECT_EQ(m.count("pawsnip"), 1);
  EXPECT_EQ(m.hud().dialogue_speaker(), "NANA");
  const std::string reaction = Npcs::gift_reaction(shipped_content(), "nana", {{"id", "pawsnip"}});
  // The expected line is worked out through the same rules the game uses, so the test does not fix
  // how nana feels about the crop.
  EXPECT_EQ(m.hud().dialogue_text(), voiced(GameController::_gift_reaction_line(reaction)));
}

// The first pawsnip of the marked plot, after its first watering, is set aside for nana.
TEST(Meetings, TheMarkedPlotsFirstPawsnipIsPledgedThenDelivered) {
  // Each row changes one condition, so the two refusals show that both the tile and the earlier
  // watering are needed.
  struct Row {
    const char* name;
    TilePos tile;
    bool watered_first;
    bool pledged;
  };
  const Row rows[] = {
      {"the marked plot", {15, 12}, true, true},
      {"the marked plot before any watering", {15, 12}, false, false},
      {"the next tile", {16, 12}, true, false},
  };
  for (const Row& row : rows) {
    Meeting m;
    m.d.record()["day"] = 2;  // before nana's first case, which an empty-pawed TALK takes first
    Json& farm = m.d.record()["farm"];
    const std::string key = Rules::tile_key(row.tile.x, row.tile.y);
    farm["tilled"][key] = true;
    farm["crops"][key] = {{"id", "pawsnip"}, {"stage", 4}, {"days_in_stage", 0}, {"watered", false}, {"regrowing", false}};
    if (row.watered_first) m.flags()["first_watered_crop"] = true;
    // The farm was edited directly in the record, so the world has to read it again before the
    // crop can be harvested.
    m.c().world()->refresh_state();
    // Places the hero's feet on the tile above the crop: for (15, 12) that is x = 15.5 × 32 = 496
    // and y = 11.82 × 32 = 378.24.
    m.c().hero()->set_spawn({(row.tile.x + 0.5) * 32, (row.tile.y - 1 + 0.82) * 32});
    // Holding Down for a single frame turns the hero towards the crop without walking him off his
    // tile; the target check below confirms it.
    m.d.key_down(Key::down);
    m.d.frame();
    m.d.key_up(Key::down);
    m.d.frame();
    ASSERT_EQ(m.c().hero()->target_tile(), row.tile) << row.name;
    m.d.press(Key::c);
    ASSERT_FALSE(farm["crops"].contains(key)) << row.name;
    EXPECT_EQ(json::has(m.flags(), "nana_breakfast_pending"), row.pledged) << row.name;
    EXPECT_EQ(m.hud().status_text() == voiced("Nana's pawsnip is wrapped safely for the shelter."), row.pledged) << row.name;
    // The other rows have nothing set aside, so there is no delivery to follow.
    if (!row.pledged) continue;
    EXPECT_EQ(m.count("pawsnip"), 0) << row.name;  // the one harvested waits in nana's parcel
    m.talk("nana");
    EXPECT_TRUE(json::get_bool(m.flags(), "nana_breakfast_delivered")) << row.name;
  }
}

// Holding an item turns the TALK into a gift, and a festival day holds the case back even with
// empty paws.
TEST(Meetings, AScentCaseIsOfferedOnlyWithEmptyPawsAndNeverOnAFestivalDay) {
  struct Row {
    const char* name;
    bool holding;
    int day;
    bool offered;
  };
  const Row rows[] = {
      {"empty paws on a plain day", false, 4, true},
      {"holding a crop", true, 4, false},
      {"the ball day", false, 13, false},
  };
  for (const Row& row : rows) {
    Meeting m;
    // Replaces the fixture's day 4, which only the ball row actually changes.
    m.d.record()["day"] = row.day;
    if (row.holding) m.hold("pawsnip");
    m.talk("nana");
    // An opened case leaves its id in `active`, so a non-empty value is the sign that the offer
    // was made.
    const bool opened = !json::get_str(m.d.record()["scents"], "active").empty();
    EXPECT_EQ(opened, row.offered) << row.name;
    if (row.offered) {
      // The first case of the farm comes with the tutorial, named for the desktop's key.
      EXPECT_EQ(m.c().dialogue_beats(), 2u) << row.name;
      m.d.press(Key::x);
      EXPECT_EQ(m.hud().dialogue_text(),
                voiced("Sniff with q to follow \"find nana's silver thimble\". The wisp points along the trail and burns "
                       "brighter as you close in; dig where it's strongest."))
          << row.name;
    }
    if (row.holding) {
      EXPECT_EQ(m.count("pawsnip"), 1) << row.name;  // given instead
    }
  }
}

// The day's first TALK is spent on the chat even at the vendor's own counter. Away from the home
// map the second one is just a repeat chat, which sounds the error.
TEST(Meetings, TheShopOpensFromTheSecondTalkOnTheVendorsHomeMapOnly) {
  struct Row {
    const char* vendor;
    const char* map;
    bool opens;
  };
  const Row rows[] = {{"biscuit", "store", true}, {"biscuit", "town", false}, {"maple", "town", true}, {"maple", "store", false}};
  for (const Row& row : rows) {
    Meeting m;
    // Loaded before the first TALK, so that the sprite goes onto the layer of the map under test.
    ASSERT_TRUE(m.c().world()->load_map(row.map));
    m.talk(row.vendor);
    EXPECT_FALSE(m.c().shop()->visible()) << row.vendor << " on " << row.map;  // the first talk chats
    m.finish();
    const std::vector<std::string> second = m.talk(row.vendor);
    EXPECT_EQ(m.c().shop()->visible(), row.opens) << row.vendor << " on " << row.map;
    if (!row.opens) {
      EXPECT_EQ(second, std::vector<std::string>{"error"}) << row.vendor << " on " << row.map;
    }
  }
}

TEST(Meetings, SaltysRodWithAFullBagWaitsInThePendingRewards) {
  Meeting m;
  // Each new id needs a place of its own, so the loop runs until the bag refuses one. The limit of
  // 64 stops the test if it never does.
  for (int i = 0; m.d.game().add_item({{"id", "stone_" + std::to_string(i)}, {"qty", 1}}); ++i) ASSERT_LT(i, 64);
  m.talk("salty");
  // The flag is set even though the rod did not fit; that is what keeps the next TALK from giving
  // a second one.
  EXPECT_TRUE(json::get_bool(m.flags(), "salty_rod"));
  EXPECT_EQ(m.count("bamboo_rod"), 0);
  // Searches the whole record as text, so the check does not depend on where the reward is queued.
  EXPECT_NE(m.d.record().dump().find("bamboo_rod"), std::string::npos);  // queued, not lost
  EXPECT_EQ(m.hud().dialogue_speaker(), "SALTY");
  EXPECT_EQ(m.hud().dialogue_text(),
            voiced("Your grandpaw's rod. Bag's full, so it's waiting in your journal. Hm. Travel lighter, pup."));
  EXPECT_EQ(m.hearts("salty"), 0);  // no talk is recorded for the gift
  m.finish();
  // Never twice: the next TALK is a chat.
  m.talk("salty");
  // The gift left the day's chat unused, so this TALK still earns its 25 points.
  EXPECT_EQ(m.hearts("salty"), 25);
}

// A second chat on the same day still answers with a line, but it earns no points and asks for no
// save.
TEST(Meetings, ARepeatChatShowsALineButGivesNothing) {
  Meeting m;
  const std::vector<std::string> first = m.talk("maple");
  EXPECT_EQ(first, std::vector<std::string>{"blip"});
  EXPECT_EQ(m.hud().dialogue_speaker(), "MAPLE");
  EXPECT_FALSE(m.hud().dialogue_text().empty());
  EXPECT_EQ(m.hearts("maple"), 25);
  // Taken after the first chat, whose own save must not count against the repeat.
  const std::size_t saves = m.c().save_calls().size();
  m.finish();
  const std::vector<std::string> again = m.talk("maple");
  EXPECT_EQ(again, std::vector<std::string>{"error"});
  EXPECT_FALSE(m.hud().dialogue_text().empty());
  EXPECT_EQ(m.hearts("maple"), 25);
  EXPECT_EQ(m.c().save_calls().size(), saves);
}

// The gap is measured before this TALK is stamped: from day 4 to day 10 is 6 days and counts as
// missed, from day 5 it is 5 and does not. Stamping first would always give a gap of zero.
TEST(Meetings, MissedYouIsJudgedByTheTalkBeforeThisOne) {
  const std::string missed = voiced("There you are! I built you a birdhouse while you were gone.");
  struct Row {
    int last_talk;
    bool missed;
  };
  for (const Row row : {Row{4, true}, Row{5, false}}) {
    Meeting m;
    m.d.record()["stats"]["days_played"] = 10;
    m.d.record()["stats"]["last_talk"]["maple"] = row.last_talk;
    m.talk("maple");
    // Only the opening is compared, so that more text may follow the greeting.
    EXPECT_EQ(m.hud().dialogue_text().starts_with(missed), row.missed) << 10 - row.last_talk << " days";
    EXPECT_EQ(m.d.record()["stats"]["last_talk"]["maple"], 10);
  }
}

TEST(Meetings, PetsAndTheirRefusals) {
  Meeting m;
  // The resident is written into the record by hand; `next_id` is 2 because resident_1 is already
  // taken.
  m.d.record()["residents"] = {{"dogs", Json::array({{{"id", "resident_1"}, {"source_id", "clover"}, {"name", "Biscotti"}, {"affection", 0}}})},
                               {"next_id", 2}};
  EXPECT_EQ(m.talk("resident_1"), std::vector<std::string>{"woof"});
  EXPECT_TRUE(m.c().save_calls().back().ok);
  EXPECT_EQ(m.hud().dialogue_speaker(), "BISCOTTI");
  EXPECT_EQ(m.hud().dialogue_text(), voiced("A warm nose, a wag, and one point of trust."));
  m.finish();
  // A resident can be petted once a day; the refusal still shows a line, under the error sound.
  EXPECT_EQ(m.talk("resident_1"), std::vector<std::string>{"error"});
  EXPECT_EQ(m.hud().dialogue_text(), voiced("Already had today's ear-scratch. Still following you with their eyes."));
  m.finish();

  // A sleeper's marker carries the id as well; a pup answers with its own line, then its again line.
  Node* layer = m.d.node("Villagers");
  // This marker stays on the layer for both talks, unlike the sprites that talk() adds and
  // removes.
  auto* marker = layer->add_child(std::make_unique<SleepFx>("clover"));
  m.c()._interact_npc(marker);
  const std::string first = m.hud().dialogue_text();
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(m.hud().dialogue_speaker(), "CLOVER");
  m.finish();
  m.c()._interact_npc(marker);
  EXPECT_FALSE(m.hud().dialogue_text().empty());
}

// The first gift brings five crops down to four. The second is refused, so the count stays at four
// and the reason appears on the status line as words instead of a code.
TEST(Meetings, AGiftRefusalNamesTheCodeInWords) {
  Meeting m;
  m.hold("pawsnip", 5);
  m.talk("bruno");
  m.finish();
  m.talk("bruno");  // one gift a day
  EXPECT_EQ(m.hud().status_text(), voiced("Bruno cannot take that gift: already gifted today."));
  EXPECT_EQ(m.count("pawsnip"), 4);
}

TEST(Meetings, Texts) {
  const ContentDb& content = shipped_content();
  EXPECT_EQ(Meetings::reward_line(content, {{"reward", {{"gold", 50}, {"item", "biscuitsnack"}, {"qty", 2}}}}),
            "Case closed · 50g and " + [&] {
              std::string n = json::get_str(content.item("biscuitsnack"), "name");
              // The cast to unsigned char is needed because std::tolower is undefined for negative
              // values, which bytes of UTF-8 text can have where char is signed.
              for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
              return n;
            }() + " ×2.");
  // With no item in the reward, the line names the gold alone and then counts what is waiting as
  // ×1.
  EXPECT_EQ(Meetings::reward_line(content, {{"reward", {{"gold", 5}}}, {"queued", true}}),
            "Case closed · 5g; your bag is full, so reward ×1 waits in the journal.");
  // The last row is not a known reaction and gets the neutral line, so an unexpected name still
  // shows a proper sentence.
  const struct {
    const char* reaction;
    const char* line;
  } reactions[] = {{"loved", "Oh! You remembered. I love this."},
                   {"liked", "That is really thoughtful of you."},
                   {"neutral", "Thank you for thinking of me."},
                   {"disliked", "Thank you… I may know someone who likes it more."},
                   {"hated", "I appreciate the thought, but this is not for me."},
                   {"puzzled", "Thank you for thinking of me."}};
  for (const auto& r : reactions) EXPECT_EQ(GameController::_gift_reaction_line(r.reaction), r.line) << r.reaction;
  // With the last argument true the hint names the nose button instead of a key. A find result of
  // 0 means that the text begins with this sentence, in which the title is in lower case.
  EXPECT_EQ(Meetings::scent_tutorial(content, {{"title", "Find A Bone"}}, true).find("Sniff with the nose button to follow \"find a bone\"."), 0u);
}

}  // namespace
}  // namespace loamridge
