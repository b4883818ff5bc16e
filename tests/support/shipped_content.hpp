// The shipped content, loaded once for every test that reads it.
#pragma once

#include "record/content_db.hpp"

namespace loamridge::testing {

inline const ContentDb& shipped_content() {
  // Never destroyed: fixtures torn down at exit may still read it.
  static const ContentDb* db = [] {
    auto* d = new ContentDb(LOAMRIDGE_SOURCE_DIR);
    d->load_all();
    return d;
  }();
  return *db;
}

}  // namespace loamridge::testing
