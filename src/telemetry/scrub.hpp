// Taking private data out of error texts before they leave the machine, and the UTF-8
// care that every count and cut of a report needs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace loamridge {

// Who is running: the user's storage folder and the login name, both scrubbed wherever
// they appear. Empty fields are skipped.
struct ScrubIdentity {
  std::string storage_prefix;
  std::string login_name;
};

// Tokens, URL queries and users, paths with queries, private paths, credentials, named
// secrets, e-mail and IP addresses, opaque blobs, handles and the login name, in that
// order, each match replaced left to right. Linear in the text's length.
std::string scrub_text(std::string_view text, const ScrubIdentity& who = {});

// Invalid bytes become U+FFFD, so the text can always be written as JSON.
std::string sanitize_utf8(std::string_view text);
// Counted in code points of valid UTF-8.
std::size_t code_point_count(std::string_view text);
// The first `limit` code points of valid UTF-8.
std::string cut_code_points(std::string_view text, std::size_t limit);

}  // namespace loamridge
