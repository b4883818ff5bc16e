// printf-style formatting into a std::string. The game's fixed texts are written with
// printf directives ("%s", "%d", "%02d"), so they can be used exactly as they stand.
#pragma once

#include <string>

namespace loamridge {

[[gnu::format(printf, 1, 2)]] std::string printf_text(const char* format, ...);

}  // namespace loamridge
