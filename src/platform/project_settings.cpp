/*
 * Loads the settings as text by key, laying the entries of project.json over the built-in
 * defaults.
 */
#include "platform/project_settings.hpp"

#include <fstream>
#include <sstream>

#include "platform/log.hpp"
#include "platform/json.hpp"

namespace loamridge {

ProjectSettings::ProjectSettings() { _values["application/config/version"] = LOAMRIDGE_VERSION; }

ProjectSettings ProjectSettings::load(const std::filesystem::path& data_root) {
  ProjectSettings settings;
  const auto file = data_root / "project.json";
  std::error_code ec;
  // A missing file is normal and gives the defaults without a warning.
  if (!std::filesystem::is_regular_file(file, ec)) return settings;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, broken JSON yields a discarded value, which is not an object and so takes
  // the warning path below.
  const Json parsed = Json::parse(text.str(), nullptr, false);
  if (!parsed.is_object()) {
    Log::warning("project settings unreadable, defaults kept: " + file.string());
    return settings;
  }
  for (const auto& [key, value] : parsed.items()) settings._values[key] = json::as_text(value);
  return settings;
}

std::string ProjectSettings::text(std::string_view key) const {
  auto it = _values.find(key);
  return it == _values.end() ? std::string() : it->second;
}

}  // namespace loamridge
