// The controller tells the error reporter where the player is, and only that.
#include <gtest/gtest.h>

#include "game/game_controller.hpp"
#include "platform/host.hpp"
#include "support/game_fixture.hpp"
#include "telemetry/telemetry.hpp"

namespace loamridge {
namespace {

TEST(TelemetryContext, ReportsNameTheAreaDayTimeAndSeason) {
  // The error logged below is deliberate, so logging is silenced for it. The setting is static, so
  // it is turned back on before the checks, where a failed ASSERT could leave the test early.
  Log::set_quiet(true);
  FakeHost host;
  host.headless = false;
  host.settings["loamridge/telemetry/endpoint"] = "https://reports.example.test/in";
  // The list is declared outside the inner scope because the reporter's callback writes to it by
  // reference until the tree is destroyed.
  std::vector<Json> bodies;
  {
    NodeTree tree(host);
    auto* reporter = tree.root().add_child(std::make_unique<Telemetry>(std::make_unique<MemoryStorage>()));
    reporter->sender_override = [&](const std::string& body) { bodies.push_back(Json::parse(body)); };
    ControllerOptions options;
    options.content = &testing::shipped_content();
    options.storage = std::make_shared<MemoryStorage>();
    tree.root().add_child(std::make_unique<GameController>(options));
    tree.process_frame(1.0 / 60.0);
    Log::error("something broke on the farm");
    // The report is collected after another frame has run.
    tree.process_frame(1.0 / 60.0);
  }
  Log::set_quiet(false);
  ASSERT_EQ(bodies.size(), 1u);
  const Json& context = bodies[0]["context"];
  EXPECT_EQ(context["area"], "farm");
  EXPECT_EQ(context["day"], 1);
  EXPECT_EQ(context["season"], "spring");
  EXPECT_TRUE(context["timeMin"].is_number_integer());
  // The exact size is what proves "only that": any further field in the context fails here.
  EXPECT_EQ(context.size(), 5u);  // uptimeSec and the four
}

}  // namespace
}  // namespace loamridge
