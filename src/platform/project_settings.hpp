// The project's settings: fixed defaults (the build's version), overridden by an optional
// `project.json` in the data root, a flat object of setting names to values.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace loamridge {

class ProjectSettings {
 public:
  ProjectSettings();  // the defaults alone
  // Reads `<data_root>/project.json` when present; an unreadable file leaves the defaults
  // and logs a warning.
  static ProjectSettings load(const std::filesystem::path& data_root);
  // Empty when unset.
  std::string text(std::string_view key) const;
  void set(std::string_view key, std::string value) { _values[std::string(key)] = std::move(value); }

 private:
  std::map<std::string, std::string, std::less<>> _values;
};

}  // namespace loamridge
