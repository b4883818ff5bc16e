#include "record/content_db.hpp"

#include "record/text_format.hpp"
#include "record/validator.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace loamridge {

namespace {

struct CountRule {
  std::string_view label;
  std::string_view section;
  std::string_view list;
  std::size_t expected;
};

constexpr std::array<CountRule, 8> COUNT_CONTRACT = {{
    {"items", "items", "items", 105},
    {"crops", "crops", "crops", 16},
    {"fish", "fish", "fish", 15},
    {"npcs", "npcs", "npcs", 6},
    {"festivals", "festivals", "festivals", 4},
    {"requests", "requests", "requests", 18},
    {"residents", "residents", "candidates", 6},
    {"scents", "scents", "cases", 12},
}};

}  // namespace

Json ContentDb::read_file(const std::filesystem::path& relative) {
  const std::filesystem::path path = _root / relative;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(printf_text("missing %s", path.string().c_str()));
    return nullptr;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  json::ParseError error;
  auto parsed = json::parse(buffer.str(), &error);
  if (!parsed) {
    errors.push_back(printf_text("invalid JSON %s:%d \u2014 %s", path.string().c_str(), error.line, error.message.c_str()));
    return nullptr;
  }
  return std::move(*parsed);
}

bool ContentDb::load_all() {
  ++_generation;
  data = Json::object();
  maps = Json::object();
  errors.clear();
  // Room made first: growing the catalogue would copy every tree already in it.
  data.get_ref<Json::object_t&>().reserve(CONTENT_FILES.size());

  for (const auto id : CONTENT_FILES) {
    const std::filesystem::path file = std::filesystem::path("content") / (std::string(id) + ".json");
    Json value = read_file(file);
    if (value.is_null()) continue;
    if (!value.is_object()) {
      // Every reader expects an object; refusing here beats failing at the first lookup.
      errors.push_back(printf_text("content section is not an object: %.*s (%s)", static_cast<int>(id.size()), id.data(),
                                   (_root / file).string().c_str()));
      continue;
    }
    data.get_ref<Json::object_t&>().emplace(std::string(id), std::move(value));
  }

  const std::filesystem::path index_file = std::filesystem::path("content") / "maps" / "index.json";
  const std::size_t errors_before_index = errors.size();
  const Json index = read_file(index_file);
  if (index.is_object()) {
    if (!json::at(index, "maps").is_array()) {
      errors.push_back(printf_text("map index has no \"maps\" array: %s", (_root / index_file).string().c_str()));
    }
    const Json& entries = json::get_arr(index, "maps");
    maps.get_ref<Json::object_t&>().reserve(entries.size());
    for (const Json& entry : entries) {
      const std::string id = json::as_text(entry);
      // A map id names a file beside the index, never a path elsewhere.
      if (!entry.is_string() || !is_safe_id(id)) {
        errors.push_back(printf_text("map index entry is not a map id: %s (%s)", entry.dump().c_str(),
                                     (_root / index_file).string().c_str()));
        continue;
      }
      const std::filesystem::path map_file = std::filesystem::path("content") / "maps" / (id + ".json");
      const std::size_t errors_before_map = errors.size();
      Json map = read_file(map_file);
      if (map.is_object()) {
        maps[id] = std::move(map);
      } else if (errors.size() == errors_before_map) {
        // Missing or unparsable files are already named; a file of the wrong shape must be too.
        errors.push_back(printf_text("map is not an object: %s (%s)", id.c_str(), (_root / map_file).string().c_str()));
      }
    }
  } else if (errors.size() == errors_before_index) {
    errors.push_back(printf_text("map index is not an object: %s", (_root / index_file).string().c_str()));
  }

  check_counts();
  return errors.empty();
}

void ContentDb::check_counts() {
  for (const auto id : CONTENT_FILES) {
    if (!data.contains(id)) errors.push_back(printf_text("content section did not load: %.*s", static_cast<int>(id.size()), id.data()));
  }
  if (maps.size() != EXPECTED_MAPS) {
    errors.push_back(printf_text("expected %d maps, loaded %zu", EXPECTED_MAPS, maps.size()));
  }
  for (const auto& rule : COUNT_CONTRACT) {
    const std::size_t found = json::get_arr(section(rule.section), rule.list).size();
    if (found != rule.expected) {
      errors.push_back(printf_text("%.*s count drift: expected %zu, loaded %zu", static_cast<int>(rule.label.size()), rule.label.data(), rule.expected, found));
    }
  }
}

const Json& ContentDb::section(std::string_view id) const {
  const Json& value = json::at(data, id);
  return value.is_null() ? json::empty_object() : value;
}

const Json& ContentDb::map_by_id(std::string_view id) const { return json::get_obj(maps, id); }

const Json& ContentDb::find_row(std::string_view section_id, std::string_view list, std::string_view key,
                                std::string_view value) const {
  for (const Json& row : json::get_arr(section(section_id), list)) {
    if (row.is_object() && json::as_text(json::at(row, key)) == value) return row;
  }
  return json::empty_object();
}

const Json& ContentDb::item(std::string_view id) const { return find_row("items", "items", "id", id); }
const Json& ContentDb::crop(std::string_view id) const { return find_row("crops", "crops", "id", id); }
const Json& ContentDb::fish(std::string_view id) const { return find_row("fish", "fish", "id", id); }
const Json& ContentDb::npc(std::string_view id) const { return find_row("npcs", "npcs", "id", id); }
const Json& ContentDb::vendor(std::string_view id) const { return find_row("shops", "vendors", "id", id); }
const Json& ContentDb::festival(std::string_view id) const { return find_row("festivals", "festivals", "id", id); }
const Json& ContentDb::renovation(std::string_view id) const {
  return find_row("renovations", "renovations", "id", id);
}
const Json& ContentDb::crop_by_seed(std::string_view seed_id) const {
  return find_row("crops", "crops", "seed", seed_id);
}

std::vector<std::string> ContentDb::all_map_ids() const {
  std::vector<std::string> ids;
  ids.reserve(maps.size());
  for (auto it = maps.begin(); it != maps.end(); ++it) ids.push_back(it.key());
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::string ContentDb::error_summary() const {
  std::string out;
  for (const auto& e : errors) {
    if (!out.empty()) out += "; ";
    out += e;
  }
  return out;
}

std::filesystem::path default_data_root(const std::filesystem::path& executable) {
  std::error_code ec;
  for (auto dir = std::filesystem::absolute(executable, ec).lexically_normal().parent_path(); !dir.empty();
       dir = dir.parent_path()) {
    if (std::filesystem::exists(dir / "content" / "items.json", ec)) return dir;
    if (dir == dir.parent_path()) break;
  }
  return LOAMRIDGE_SOURCE_DIR;
}

}  // namespace loamridge
