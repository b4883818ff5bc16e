// The save files' names in the user's storage. The "v2" in them is part of the file names
// and does not follow the record's format version.
#pragma once

#include <string_view>

namespace loamridge {

inline constexpr std::string_view SAVE_MAIN_FILE = "loamridge_veldt_v2.json";
inline constexpr std::string_view SAVE_PREVIOUS_FILE = "loamridge_veldt_previous_v2.json";
inline constexpr std::string_view SAVE_TEMP_FILE = "loamridge_veldt_v2.json.tmp";
inline constexpr std::string_view SAVE_CORRUPT_FILE = "loamridge_veldt_corrupt_v2.json";
// Filled with the newer save's version.
inline constexpr const char* SAVE_QUARANTINE_PATTERN = "loamridge_veldt_quarantine_v%lld.json";
// How many numbered names ("%s.%d") are tried after the plain one.
inline constexpr int SAVE_SPARE_NAMES = 9999;

}  // namespace loamridge
