// printf-style formatting into a std::string. The game's fixed texts are written with
// printf directives ("%s", "%d", "%02d"), so they can be used exactly as they stand.
#pragma once

#include <string>
#include <string_view>

namespace loamridge {

[[gnu::format(printf, 1, 2)]] std::string printf_text(const char* format, ...);

// The game's one lower-casing of UTF-8 text: ASCII, Latin-1 and Latin Extended-A capitals
// are lowered; every other code point and every invalid byte passes through unchanged.
std::string lower_text(std::string_view text);

}  // namespace loamridge
