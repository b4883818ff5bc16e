// The first loop of the game played through the real controller on the shipped content: a new
// farm, nana's welcome, a plot tilled, sown and watered, the farmhouse bed, the nights, the
// harvest, the shipping bin, and the morning that pays for it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "record/save.hpp"
#include "sim/progression.hpp"
#include "sim/rules.hpp"
#include "support/game_fixture.hpp"
#include "support/play_walk.hpp"
#include "ui/text.hpp"

namespace loamridge {
namespace {

using testing::face;
using testing::shipped_content;
using testing::walk_to;

struct FirstLoop {
  std::shared_ptr<MemoryStorage> storage = std::make_shared<MemoryStorage>();
  PlayDriver d{[this] {
    PlayDriverOptions o;
    o.content = &shipped_content();
    o.storage = storage;
    return o;
  }()};
  GameController& c = d.controller();
  Hud& hud = *c.hud();
  std::vector<std::string> beats;

  // Reads every beat of a running sequence, turning each with TALK.
  void read_dialogue() {
    for (int guard = 0; c._dialogue_is_open() && guard < 60; ++guard) {
      beats.push_back(hud.dialogue_speaker() + ": " + hud.dialogue_text());
      d.press(Key::x);
    }
  }
  std::string status() const { return hud.status_text(); }
  const Json& crop(TilePos t) { return d.record()["farm"]["crops"][Rules::tile_key(t.x, t.y)]; }
  std::int64_t gold() { return json::whole_or(d.record()["gold"], 0); }
  std::string saved_reason() {
    const auto file = d.saved_file();
    return file ? json::get_str(Json::parse(*file), "save_reason") : std::string();
  }

  // Stands north of the tile facing it and strokes it with the hotbar slot's item.
  void work(TilePos tile, Key slot) {
    ASSERT_TRUE(walk_to(d, {tile.x, tile.y - 1}));
    if (!(c.hero()->target_tile() == tile)) face(d, Key::down);  // a tap also steps
    ASSERT_EQ(c.hero()->target_tile(), tile);
    d.press(slot);
    d.press(Key::c);
    d.wait(0.4);
  }

  void sleep_in_bed() { testing::sleep_in_farmhouse_bed(d); }
  // The gold of every payout the economy audit has seen.
  Json payouts() const {
    Json gold = Json::array();
    for (const Json& e : c.agent_economy_events())
      if (json::get_str(e, "type") == "shipping_payout") gold.push_back(json::at(e, "gold"));
    return gold;
  }
  void go_out() { testing::leave_farmhouse(d); }
};

TEST(FirstLoop, FromTheTitleToTheFirstPayout) {
  FirstLoop p;
  const auto [px, py] = Progression::marked_plot(shipped_content());
  const TilePos plot{px, py};
  const TilePos second{px + 1, py};

  p.c.set_meta("agent_economy_audit_enabled", true);
  p.d.press(Key::enter);  // START NEW FARM
  ASSERT_FALSE(p.c.title()->visible());
  EXPECT_TRUE(p.c._dialogue_is_open()) << "nana welcomes the new farmer";
  p.read_dialogue();
  ASSERT_EQ(p.beats.size(), 2u);
  EXPECT_EQ(p.beats[0].rfind("NANA: there you are, sweet pea!", 0), 0u) << p.beats[0];
  EXPECT_NE(p.beats[1].find("hoe it, plant those pawsnip seeds"), std::string::npos) << p.beats[1];
  EXPECT_FALSE(p.c.hero()->body.input_locked);

  const std::vector<std::string> strokes = {"Soft earth, ready for seed.", "Pawsnip planted.", "The soil drinks it in."};
  for (const TilePos t : {plot, second}) {
    ASSERT_NO_FATAL_FAILURE(p.work(t, Key::num_1));  // hoe
    EXPECT_TRUE(json::has(p.d.record()["farm"]["tilled"], Rules::tile_key(t.x, t.y)));
    EXPECT_EQ(p.status(), normalize_voice_text(strokes[0]));
    ASSERT_NO_FATAL_FAILURE(p.work(t, Key::num_5));  // seeds
    EXPECT_EQ(json::get_str(p.crop(t), "id"), "pawsnip");
    EXPECT_EQ(p.status(), normalize_voice_text(strokes[1]));
    ASSERT_NO_FATAL_FAILURE(p.work(t, Key::num_2));  // can
    EXPECT_TRUE(json::get_bool(p.crop(t), "watered"));
    // The plot's first watering brings nana's follow-up in place of the stroke's line.
    if (t == plot) {
      p.read_dialogue();
      ASSERT_EQ(p.beats.size(), 4u);
      EXPECT_NE(p.beats[2].find("water them every morning"), std::string::npos) << p.beats[2];
      EXPECT_NE(p.beats[3].find("bring it down the east road to the shelter"), std::string::npos) << p.beats[3];
    } else {
      EXPECT_EQ(p.status(), normalize_voice_text(strokes[2]));
    }
  }
  EXPECT_TRUE(json::get_bool(p.d.record()["flags"], "first_watered_crop"));

  const std::int64_t day_one = json::whole_or(p.d.record()["day"], 0);
  ASSERT_NO_FATAL_FAILURE(p.sleep_in_bed());
  EXPECT_EQ(json::whole_or(p.d.record()["day"], 0), day_one + 1);
  EXPECT_EQ(p.saved_reason(), "sleep");
  EXPECT_EQ(p.hud.status_kind(), Hud::SUMMARY_KIND);
  EXPECT_FALSE(p.status().empty()) << "the morning summary";
  EXPECT_TRUE(p.d.last_frame().drew_text("spring 2 · tue")) << "the HUD's new date";
  EXPECT_EQ(p.payouts(), Json::array()) << "nothing shipped, nothing paid";

  // Water every morning until the pawsnips are ripe.
  for (int morning = 0; morning < 6; ++morning) {
    ASSERT_NO_FATAL_FAILURE(p.go_out());
    p.read_dialogue();
    if (json::whole_or(p.crop(second)["stage"], 0) >= 4) break;
    for (const TilePos t : {plot, second}) ASSERT_NO_FATAL_FAILURE(p.work(t, Key::num_2));
    ASSERT_NO_FATAL_FAILURE(p.sleep_in_bed());
  }
  ASSERT_GE(json::whole_or(p.crop(second)["stage"], 0), 4) << p.crop(second).dump();

  // A ripe crop is harvested whatever is held; the plot's first pawsnip is set aside for nana.
  p.d.press(Key::num_1);
  ASSERT_NO_FATAL_FAILURE(p.work(plot, Key::num_1));
  EXPECT_EQ(p.d.game().count_item("pawsnip"), 0) << p.status();
  EXPECT_NE(p.status().find(normalize_voice_text("nana")), std::string::npos) << p.status();
  ASSERT_NO_FATAL_FAILURE(p.work(second, Key::num_1));
  EXPECT_EQ(p.status(), normalize_voice_text("Pawsnip harvested · normal quality"));
  ASSERT_EQ(p.d.game().count_item("pawsnip"), 1);

  // TALK at the bin ships the lone sellable stack at once.
  const std::int64_t before = p.gold();
  const std::int64_t shipped_price = 45;
  ASSERT_TRUE(walk_to(p.d, {13, 11}));
  face(p.d, Key::up);
  p.d.press(Key::x);
  EXPECT_EQ(p.d.game().count_item("pawsnip"), 0) << p.status();
  EXPECT_EQ(json::get_arr(p.d.record(), "shipped_today").size(), 1u) << p.status();
  ASSERT_NO_FATAL_FAILURE(p.sleep_in_bed());
  EXPECT_EQ(p.gold(), before + shipped_price);
  EXPECT_EQ(p.payouts(), Json::array({shipped_price})) << "one payout, for the night that paid";
  EXPECT_EQ(p.saved_reason(), "sleep");
  const std::string summary = p.status();
  EXPECT_NE(summary.find(normalize_voice_text("shipping +45g")), std::string::npos) << summary;
  EXPECT_NE(summary.find(json::get_str(p.d.record(), "season") + " " + std::to_string(json::whole_or(p.d.record()["day"], 0))),
            std::string::npos) << summary;
}

}  // namespace
}  // namespace loamridge
