// The shipped content copied to a scratch directory with one file edited, then loaded, for
// the few behaviours the shipped files never reach.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/json.hpp"
#include "record/content_db.hpp"
#include "support/temp_dir.hpp"

namespace loamridge::testing {

class EditedContent {
 public:
  // `file` is relative to the content directory, such as "maps/carpenter.json".
  EditedContent(const std::string& file, const std::function<void(Json&)>& edit) {
    std::filesystem::copy(std::filesystem::path(LOAMRIDGE_SOURCE_DIR) / "content", _dir.path() / "content",
                          std::filesystem::copy_options::recursive);
    const auto path = _dir.path() / "content" / file;
    std::ifstream in(path);
    Json json = Json::parse(in);
    edit(json);
    _dir.write(std::filesystem::path("content") / file, json.dump(1));
    _db = std::make_unique<ContentDb>(_dir.path());
    EXPECT_TRUE(_db->load_all()) << file;
  }
  const ContentDb* db() const { return _db.get(); }

 private:
  TempDir _dir;
  std::unique_ptr<ContentDb> _db;
};

}  // namespace loamridge::testing
