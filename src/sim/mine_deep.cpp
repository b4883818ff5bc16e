#include "sim/mine.hpp"

namespace loamridge::Mine {

void settle_night(Json& record) {
  Json& run = json::ensure_obj(record, "run");
  run["mine"] = nullptr;
  run["quarry"] = nullptr;
}

}  // namespace loamridge::Mine
