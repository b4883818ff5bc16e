#include <gtest/gtest.h>

#include "sim/mine.hpp"
#include "sim_fixture.hpp"

namespace loamridge {
namespace {

struct MineNightTest : testing::SimFixture {
  void SetUp() override { start(); }
};

TEST_F(MineNightTest, NightDropsTheFloorAndTheQuarryAndKeepsTheRest) {
  record()["run"]["mine"] = {{"floor", 3}, {"rocks", Json::array()}};
  record()["run"]["quarry"] = {{"rocks", Json::array()}, {"hazards", Json::array()}};
  record()["run"]["day_luck"] = 0.5;
  record()["mine"]["ladder_pity"] = 7;
  Mine::settle_night(record());
  EXPECT_TRUE(record()["run"]["mine"].is_null());
  EXPECT_TRUE(record()["run"]["quarry"].is_null());
  EXPECT_EQ(record()["run"]["day_luck"], 0.5);
  EXPECT_EQ(record()["mine"]["ladder_pity"], 7);
}

TEST_F(MineNightTest, NightWithoutARunRecordMakesOne) {
  record().erase("run");
  Mine::settle_night(record());
  EXPECT_TRUE(record()["run"].contains("mine"));
  EXPECT_TRUE(record()["run"]["mine"].is_null());
  EXPECT_TRUE(record()["run"]["quarry"].is_null());
}

}  // namespace
}  // namespace loamridge
