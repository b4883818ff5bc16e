// Any bytes through the error reporter's scrubber: no crash, no hang, and what comes out
// is always valid UTF-8, so a report can be written as JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "telemetry/scrub.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const loamridge::ScrubIdentity who{"/home/fuzz/.local/share/loamridge", "fuzzer"};
  const std::string out = loamridge::scrub_text(text, who);
  if (loamridge::sanitize_utf8(out) != out) std::abort();
  return 0;
}
