/*
 * Checks that ProjectSettings falls back to built-in defaults and that a project.json in the data
 * folder overrides them key by key. Every load reads the folder again, so one temporary folder
 * serves all the cases.
 */
#include "platform/project_settings.hpp"

#include <gtest/gtest.h>

#include "platform/log.hpp"
#include "support/temp_dir.hpp"

namespace loamridge {
namespace {

TEST(ProjectSettings, DefaultsThenTheDataRootsFile) {
  testing::TempDir dir;
  EXPECT_EQ(ProjectSettings::load(dir.path()).text("application/config/version"), LOAMRIDGE_VERSION);
  EXPECT_EQ(ProjectSettings::load(dir.path()).text("loamridge/telemetry/endpoint"), "");
  dir.write("project.json", R"({"loamridge/telemetry/endpoint": "https://reports.example/in", "n": 3})");
  const auto s = ProjectSettings::load(dir.path());
  EXPECT_EQ(s.text("loamridge/telemetry/endpoint"), "https://reports.example/in");
  // A JSON number is returned as its text.
  EXPECT_EQ(s.text("n"), "3");
  EXPECT_EQ(s.text("application/config/version"), LOAMRIDGE_VERSION);
  Log::set_quiet(true);
  dir.write("project.json", "{ broken");
  EXPECT_EQ(ProjectSettings::load(dir.path()).text("loamridge/telemetry/endpoint"), "");
  // The quiet flag is static, so it must be reset for later tests.
  Log::set_quiet(false);
}

}  // namespace
}  // namespace loamridge
