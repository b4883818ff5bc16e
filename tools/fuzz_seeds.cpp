// `fuzz_seeds DIR`: writes the record fuzzer's seed corpus and dictionary under DIR: a new
// farm's save at every record version, a late-game save, their backup codes, and every key a
// record holds. The files are committed; a test regenerates them and compares.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "late_game.hpp"
#include "platform/log.hpp"
#include "platform/storage.hpp"
#include "record/game_state.hpp"
#include "record/save.hpp"

using namespace loamridge;

namespace {

constexpr std::int64_t SEED = 20260101;

bool write(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out.flush());
}

std::string saved_bytes(GameState& state) {
  auto disk = std::make_shared<MemoryStorage>();
  GameState copy(state.content, disk);
  copy.data = state.data;
  copy.rng = state.rng;
  if (!copy.save_game("autosave")) return {};
  return disk->read(SAVE_MAIN_FILE).value_or("");
}

// A new farm shaped as an older build wrote it: the keys later versions added taken away.
Json as_version(Json record, std::int64_t v) {
  record["v"] = v;
  if (v < 7) record.erase("scents");
  if (v < 6) record.erase("save_reason");
  if (v < 5) record.erase("favourites");
  if (v < 4 && record["collections"].is_object()) record["collections"].erase("notes");
  if (v < 3) record.erase("dialogue_recent");
  return record;
}

void collect_keys(const Json& value, std::set<std::string>& keys) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      // Tile keys and numbered keys ("day_12") are all alike: one stands for each kind.
      const std::string& key = it.key();
      const auto digits = key.find_last_not_of("0123456789");
      if (key.find_first_not_of("0123456789,") == std::string::npos) keys.insert("0,0");
      else if (digits != std::string::npos && digits + 1 < key.size() && key[digits] == '_') keys.insert(key.substr(0, digits) + "_0");
      else keys.insert(key);
      collect_keys(it.value(), keys);
    }
  } else if (value.is_array()) {
    for (const auto& item : value) collect_keys(item, keys);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 2;
  }
  Log::set_quiet(true);
  const std::filesystem::path out = argv[1];
  const auto corpus = out / "corpus" / "record";
  std::filesystem::create_directories(corpus);
  ContentDb content(std::filesystem::path(LOAMRIDGE_SOURCE_DIR));
  content.load_all();

  GameState fresh(content, std::make_shared<MemoryStorage>());
  fresh.new_game("Pippo", SEED);
  GameState late(content, std::make_shared<MemoryStorage>());
  make_late_game(late, SEED);

  bool ok = true;
  for (std::int64_t v = 1; v < SAVE_VERSION; ++v)
    ok &= write(corpus / ("new_farm_v" + std::to_string(v) + ".json"), as_version(fresh.data, v).dump());
  const std::string current = "new_farm_v" + std::to_string(SAVE_VERSION);
  ok &= write(corpus / (current + ".json"), saved_bytes(fresh));
  ok &= write(corpus / (current + ".code"), fresh.export_base64());
  ok &= write(corpus / "late_game.json", saved_bytes(late));
  ok &= write(corpus / "late_game.code", late.export_base64());

  std::set<std::string> keys;
  collect_keys(late.data, keys);
  collect_keys(fresh.data, keys);
  std::string dict = "# Every key a record holds, quoted as the record writes it.\n";
  for (const auto& key : keys) {
    std::string escaped;
    for (char c : key) {
      if (c == '"' || c == '\\') escaped += '\\';
      escaped += c;
    }
    dict += "\"\\\"" + escaped + "\\\"\"\n";
  }
  ok &= write(out / "record.dict", dict);
  if (!ok) std::fprintf(stderr, "fuzz_seeds: could not write under %s\n", out.string().c_str());
  return ok ? 0 : 1;
}
