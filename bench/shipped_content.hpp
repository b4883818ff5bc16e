// The shipped content, loaded once for every benchmark that reads it.
#pragma once

#include "record/content_db.hpp"

namespace loamridge {

inline const ContentDb& shipped_content() {
  // Never destroyed: rigs torn down at exit may still read it.
  static const ContentDb* db = [] {
    auto* d = new ContentDb(LOAMRIDGE_SOURCE_DIR);
    d->load_all();
    return d;
  }();
  return *db;
}

}  // namespace loamridge
