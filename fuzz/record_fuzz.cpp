// libFuzzer target for the two ways outside bytes become the game record: a pasted backup
// code and a save file. Neither may crash, and whatever they accept must behave like any
// other record: its code reads back to the same code, a night runs over it, and it saves.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/log.hpp"
#include "platform/storage.hpp"
#include "record/base64.hpp"
#include "record/game_state.hpp"
#include "record/save.hpp"
#include "sim/overnight.hpp"

using namespace loamridge;

namespace {

const ContentDb& content() {
  static const ContentDb db = [] {
    ContentDb loaded(std::filesystem::path(LOAMRIDGE_SOURCE_DIR));
    loaded.load_all();
    Log::set_quiet(true);
    return loaded;
  }();
  return db;
}

void check_accepted(GameState& state) {
  if (state.data.empty()) return;
  const std::string code = state.export_base64();
  if (code.empty()) std::abort();
  GameState again(content(), std::make_shared<MemoryStorage>());
  if (!again.import_base64(code).contains("state")) std::abort();
  if (again.export_base64() != code) std::abort();
  if (!state.save_game("migration")) std::abort();
  Overnight::sleep(state);
  if (!state.save_game("sleep")) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return -1;  // larger inputs never join the corpus
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    GameState state(content(), std::make_shared<MemoryStorage>());
    if (state.import_base64(bytes).contains("state")) check_accepted(state);
  }
  {
    GameState state(content(), std::make_shared<MemoryStorage>());
    if (state.import_base64(base64_encode(bytes)).contains("state")) check_accepted(state);
  }
  {
    auto disk = std::make_shared<MemoryStorage>();
    disk->put(std::string(SAVE_MAIN_FILE), bytes);
    GameState state(content(), disk);
    if (!state.load_game().empty()) check_accepted(state);
  }
  return 0;
}
