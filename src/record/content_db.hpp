// The read-only catalogue of authored content: 19 sections and 30 maps, loaded once.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.hpp"

namespace loamridge {

class ContentDb {
 public:
  static constexpr std::array<std::string_view, 19> CONTENT_FILES = {
      "bundles", "crops", "dialogue", "festivals", "fish", "forage", "heartevents",
      "items",   "mail",  "mine",     "npcs",      "requests", "residents", "renovations",
      "scents",  "shops", "skills",   "social",    "verbs"};
  static constexpr int EXPECTED_MAPS = 30;

  ContentDb() = default;
  explicit ContentDb(std::filesystem::path data_root) : _root(std::move(data_root)) {}

  const std::filesystem::path& data_root() const { return _root; }

  // Loads every section and map and checks the counts; true when nothing went wrong.
  // Calling it again starts from empty fields.
  bool load_all();
  // Raised by every load, so what was worked out from the content knows when to work it again.
  std::uint64_t generation() const { return _generation; }

  // Section id to its parsed value; map id to the map object, in the order of the index.
  Json data = Json::object();
  Json maps = Json::object();
  std::vector<std::string> errors;

  const Json& section(std::string_view id) const;
  const Json& map_by_id(std::string_view id) const;

  // First row whose id, taken as text, matches; the rows themselves, never copies.
  const Json& item(std::string_view id) const;
  const Json& crop(std::string_view id) const;
  const Json& fish(std::string_view id) const;
  const Json& npc(std::string_view id) const;
  const Json& vendor(std::string_view id) const;
  const Json& festival(std::string_view id) const;
  const Json& renovation(std::string_view id) const;
  const Json& crop_by_seed(std::string_view seed_id) const;

  // Sorted as plain text: "mine" < "mine_t1" < "mine_t10" < "mine_t2".
  std::vector<std::string> all_map_ids() const;

  // The errors joined for one log line.
  std::string error_summary() const;

 private:
  void check_counts();
  const Json& find_row(std::string_view section, std::string_view list, std::string_view key,
                       std::string_view value) const;

  std::filesystem::path _root;
  std::uint64_t _generation = 0;
};

// The data root to use when none is given: next to the executable, else the source tree.
std::filesystem::path default_data_root(const std::filesystem::path& executable);

}  // namespace loamridge
