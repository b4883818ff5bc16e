// libFuzzer target for the two ways outside bytes become the game record: a pasted backup
// code and a save file. Neither may crash, and whatever they accept must save again.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/log.hpp"
#include "platform/storage.hpp"
#include "record/base64.hpp"
#include "record/game_state.hpp"
#include "record/save.hpp"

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

void check_saves_again(GameState& state) {
  if (state.data.empty()) return;
  if (!state.save_game("migration")) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    GameState state(content(), std::make_shared<MemoryStorage>());
    state.import_base64(bytes);
    check_saves_again(state);
  }
  {
    GameState state(content(), std::make_shared<MemoryStorage>());
    if (state.import_base64(base64_encode(bytes)).contains("state")) check_saves_again(state);
  }
  {
    auto disk = std::make_shared<MemoryStorage>();
    disk->put(std::string(SAVE_MAIN_FILE), bytes);
    GameState state(content(), disk);
    state.load_game();
    check_saves_again(state);
  }
  return 0;
}
