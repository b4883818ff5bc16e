/*
 * Loads the section and map files into two JSON objects and answers lookups by reference into
 * them. load_all reads the map index first, parses the sections and the listed maps on several
 * threads, then stores the results on the calling thread and checks the counts. Problems are
 * gathered in errors rather than stopping the load, so one run reports as many as it can. Lookups
 * that find nothing return a shared empty object. Each load replaces both objects, so references
 * from before it must not be kept; generation tells holders of derived data that this has
 * happened.
 */
#include "record/content_db.hpp"

#include "record/text_format.hpp"
#include "record/validator.hpp"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

namespace loamridge {

namespace {

struct CountRule {
  std::string_view label;
  std::string_view section;
  std::string_view list;
  std::size_t expected;
};

// Exact row counts, not minimums: adding or removing a row in one of these lists needs the number
// here changed too, or load_all returns false. The list name can differ from the section, as with
// "candidates" in residents.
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

// One file read and parsed, or the reason it could not be.
struct ParsedFile {
  Json value;
  std::string error;
};

// A failure leaves the value null and the error filled. A file holding just the JSON word null
// also gives a null value but no error, so callers look at the error first.
ParsedFile parse_file(const std::filesystem::path& path) {
  // Binary mode hands the parser the file's bytes without line-end translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) return {nullptr, printf_text("missing %s", path.string().c_str())};
  std::ostringstream buffer;
  buffer << in.rdbuf();
  json::ParseError error;
  auto parsed = json::parse(buffer.str(), &error);
  if (!parsed)
    return {nullptr, printf_text("invalid JSON %s:%d \u2014 %s", path.string().c_str(), error.line, error.message.c_str())};
  return {std::move(*parsed), {}};
}

// The files are independent and the parse is most of start-up's content time, so a few threads
// share them. The results come back in the files' order, so the errors read the same.
std::vector<ParsedFile> parse_files(const std::vector<std::filesystem::path>& paths) {
  constexpr std::size_t MAX_THREADS = 8;
  // Sized before any thread starts, so the elements never move while the workers write to them.
  std::vector<ParsedFile> parsed(paths.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // The atomic counter hands each index to one thread, so no two threads write the same element
    // and the vector needs no lock.
    for (std::size_t i = next++; i < paths.size(); i = next++) parsed[i] = parse_file(paths[i]);
  };
  {
    // The count includes the calling thread: 4 wanted means 3 helpers. hardware_concurrency may
    // report 0, and then no helper starts and the calling thread parses everything.
    const std::size_t wanted = std::min({paths.size(), MAX_THREADS, std::size_t{std::thread::hardware_concurrency()}});
    // A jthread joins when destroyed, so the end of this block waits for all helpers before the
    // results are returned.
    std::vector<std::jthread> helpers;
    try {
      while (helpers.size() + 1 < wanted) helpers.emplace_back(work);
    } catch (const std::system_error&) {
      // Fewer threads only makes it slower; the ones started and this one still share every file.
    }
    work();
  }
  return parsed;
}

}  // namespace

// The generation rises before anything is read, so a failed load also tells holders of derived
// data to start again.
bool ContentDb::load_all() {
  ++_generation;
  data = Json::object();
  maps = Json::object();
  errors.clear();
  // Room made first: growing the catalogue would copy every tree already in it.
  data.get_ref<Json::object_t&>().reserve(CONTENT_FILES.size());

  // The small index first, so the sections and the maps it names parse in one batch.
  const std::filesystem::path content_dir = _root / "content";
  const std::filesystem::path index_file = content_dir / "maps" / "index.json";
  // Held back so that errors about the sections come first in the list, although the index is read
  // before them.
  std::vector<std::string> index_errors;
  std::vector<std::string> ids;
  std::vector<std::filesystem::path> files;
  files.reserve(CONTENT_FILES.size() + 64);
  // Sections fill the first 19 places and maps follow in index order. The loops below rely on
  // this: the map at ids[m] is at parsed[19 + m].
  for (const auto id : CONTENT_FILES) files.push_back(content_dir / (std::string(id) + ".json"));
  ParsedFile index = parse_file(index_file);
  if (!index.error.empty()) {
    index_errors.push_back(std::move(index.error));
  } else if (!index.value.is_object()) {
    index_errors.push_back(printf_text("map index is not an object: %s", index_file.string().c_str()));
  } else {
    if (!json::at(index.value, "maps").is_array())
      index_errors.push_back(printf_text("map index has no \"maps\" array: %s", index_file.string().c_str()));
    for (const Json& entry : json::get_arr(index.value, "maps")) {
      std::string id = json::as_text(entry);
      // A map id names a file beside the index, never a path elsewhere.
      if (!entry.is_string() || !is_safe_id(id)) {
        index_errors.push_back(
            printf_text("map index entry is not a map id: %s (%s)", entry.dump().c_str(), index_file.string().c_str()));
        // A bad entry is skipped in both lists, since files and ids must stay in step.
        continue;
      }
      files.push_back(content_dir / "maps" / (id + ".json"));
      ids.push_back(std::move(id));
    }
  }
  std::vector<ParsedFile> parsed = parse_files(files);

  for (std::size_t i = 0; i < CONTENT_FILES.size(); ++i) {
    const std::string_view id = CONTENT_FILES[i];
    Json& value = parsed[i].value;
    if (!parsed[i].error.empty()) {
      errors.push_back(std::move(parsed[i].error));
      continue;
    }
    if (value.is_null()) continue;  // told once, as a section that did not load
    if (!value.is_object()) {
      // Every reader expects an object; refusing here beats failing at the first lookup.
      errors.push_back(printf_text("content section is not an object: %.*s (%s)", static_cast<int>(id.size()), id.data(),
                                   files[i].string().c_str()));
      continue;
    }
    data.get_ref<Json::object_t&>().emplace(std::string(id), std::move(value));
  }

  for (std::string& error : index_errors) errors.push_back(std::move(error));
  maps.get_ref<Json::object_t&>().reserve(ids.size());
  for (std::size_t m = 0; m < ids.size(); ++m) {
    const std::size_t i = CONTENT_FILES.size() + m;
    if (!parsed[i].error.empty()) {
      errors.push_back(std::move(parsed[i].error));
    } else if (parsed[i].value.is_object()) {
      // An id listed twice in the index is parsed twice but makes one entry, so the map count
      // comes out lower than the index length.
      maps[ids[m]] = std::move(parsed[i].value);
    } else {
      // A file of the wrong shape is named too, not only one that is missing or unparsable.
      errors.push_back(printf_text("map is not an object: %s (%s)", ids[m].c_str(), files[i].string().c_str()));
    }
  }

  // Runs last because it reads data and maps as they ended up.
  check_counts();
  return errors.empty();
}

// Compares what was loaded with the expected sections, maps and rows. One missing file can give
// several errors: the read failure, the section that did not load and, if the section has a count
// rule, the drift.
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

// A missing section and a null one both read as an empty object, so callers can look inside the
// result without testing it first.
const Json& ContentDb::section(std::string_view id) const {
  const Json& value = json::at(data, id);
  return value.is_null() ? json::empty_object() : value;
}

const Json& ContentDb::map_by_id(std::string_view id) const { return json::get_obj(maps, id); }

// Walks the list from the front on every call and returns a reference into data, valid until the
// next load_all. No match gives an empty object, so test the result with empty().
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
  // The maps object keeps the order of the index, so the sort is what makes the result independent
  // of it.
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

// Climbs from the executable's folder to the nearest one holding content/items.json: for
// /a/b/bin/game with content in /a/b, the answer is /a/b. The error_code overloads make a failed
// file system query count as not found instead of throwing.
std::filesystem::path default_data_root(const std::filesystem::path& executable) {
  std::error_code ec;
  for (auto dir = std::filesystem::absolute(executable, ec).lexically_normal().parent_path(); !dir.empty();
       dir = dir.parent_path()) {
    if (std::filesystem::exists(dir / "content" / "items.json", ec)) return dir;
    // The parent of a root folder is the root itself, so without this test the climb would never
    // end.
    if (dir == dir.parent_path()) break;
  }
  return LOAMRIDGE_SOURCE_DIR;
}

}  // namespace loamridge
