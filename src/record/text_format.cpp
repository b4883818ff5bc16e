#include "record/text_format.hpp"

#include <cstdarg>
#include <cstdio>

namespace loamridge {

std::string printf_text(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list sizing;
  va_copy(sizing, args);
  const int size = std::vsnprintf(nullptr, 0, format, sizing);
  va_end(sizing);
  std::string out;
  if (size > 0) {
    out.resize(static_cast<std::size_t>(size));
    std::vsnprintf(out.data(), out.size() + 1, format, args);
  }
  va_end(args);
  return out;
}

namespace {

// The lower-case partner of a capital in U+00C0..U+017F, or the code point itself.
char32_t lower_latin(char32_t c) {
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x130) return U'i';
  if (c == 0x178) return 0xFF;
  // Latin Extended-A pairs a capital with the next code point, in two runs of different parity.
  const bool even_run = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
  const bool odd_run = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  if (even_run && c % 2 == 0) return c + 1;
  if (odd_run && c % 2 == 1) return c + 1;
  return c;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::string lower_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 'A' && byte <= 'Z') {
      out.push_back(static_cast<char>(byte + 32));
      continue;
    }
    // U+00C0..U+017F are the two-byte sequences led by C3, C4 and C5.
    if (byte >= 0xC3 && byte <= 0xC5 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if ((next & 0xC0) == 0x80) {
        const char32_t c = (static_cast<char32_t>(byte & 0x1F) << 6) | (next & 0x3F);
        if (c >= 0xC0) {
          append_utf8(out, lower_latin(c));
          ++i;
          continue;
        }
      }
    }
    out.push_back(static_cast<char>(byte));
  }
  return out;
}

}  // namespace loamridge
