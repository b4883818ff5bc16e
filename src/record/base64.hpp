// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) for the backup code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace loamridge {

std::string base64_encode(std::string_view bytes);
// Nothing for text outside the alphabet, a length not a multiple of four, or misplaced "=".
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace loamridge
