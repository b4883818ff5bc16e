/*
 * Rewrites a text so that private data in it becomes placeholders such as "[redacted]" or
 * "[path]". scrub_text() first repairs the UTF-8, then hands the whole string through a chain of
 * passes, each reading the previous one's output and building a new string. A pass looks for
 * matches from left to right, emits a placeholder for each and copies the rest. Nothing is kept
 * between calls, but the order of the passes matters, because some rely on text that a later one
 * would destroy.
 */
#include "telemetry/scrub.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace loamridge {

namespace {

// Hand-written scanners rather than std::regex: the library's matcher recurses per
// character and can overflow the stack on the long texts a report may carry.

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return is_alpha(c) || is_digit(c); }
bool is_word(char c) { return is_alnum(c) || c == '_'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Both ends of the text count as word edges, so neither test reads outside the view. Bytes of
// non-ASCII letters count as edges too, because is_word() knows ASCII alone.
bool starts_word(std::string_view s, std::size_t i) { return i == 0 || !is_word(s[i - 1]); }
bool ends_word(std::string_view s, std::size_t end) { return end >= s.size() || !is_word(s[end]); }

// An index past the end gives false instead of making compare() throw, and testing s.size() >= i
// first keeps the unsigned subtraction from wrapping. Callers can therefore probe at i + 1 or at a
// scheme's end without a bounds check of their own.
bool matches_at(std::string_view s, std::size_t i, std::string_view what) {
  return s.size() >= i && s.size() - i >= what.size() && s.compare(i, what.size(), what) == 0;
}

bool matches_at_nocase(std::string_view s, std::size_t i, std::string_view what) {
  if (s.size() < i || s.size() - i < what.size()) return false;
  for (std::size_t k = 0; k < what.size(); ++k)
    if (lower(s[i + k]) != lower(what[k])) return false;
  return true;
}

// Returns `from` itself when the first character fails or the text has ended, so the result minus
// `from` is the run's length and zero means no run.
template <typename Pred>
std::size_t run_end(std::string_view s, std::size_t from, Pred pred) {
  while (from < s.size() && pred(s[from])) ++from;
  return from;
}

// For each position, the nearest index at or after it where `pred` holds (size() if none).
template <typename Pred>
std::vector<std::size_t> next_where(std::string_view s, Pred pred) {
  // The predicate takes an index, not a character, so it can test for a whole substring. The extra
  // last entry makes s.size() a valid lookup, and filling from the back needs one pass: for "a b"
  // and a test for spaces the table is 1, 1, 3, 3.
  std::vector<std::size_t> next(s.size() + 1, s.size());
  for (std::size_t i = s.size(); i-- > 0;) next[i] = pred(i) ? i : next[i + 1];
  return next;
}

// One or two ":digits" groups ending the range [from, to); returns where they begin (to
// when there are none).
std::size_t line_groups_start(std::string_view s, std::size_t from, std::size_t to) {
  // Walks back from the end. For "k=1:12:5" the first round takes ":5" and the second ":12", so
  // the result is the index of ":12:5". This is how a frame's line and column survive when the
  // query before them is dropped.
  std::size_t start = to;
  for (int group = 0; group < 2; ++group) {
    std::size_t d = start;
    while (d > from && is_digit(s[d - 1])) --d;
    // Digits that reach `from` with no colon inside the range are not a group. Testing d == from
    // before s[d - 1] also keeps the read inside the range.
    if (d == start || d == from || s[d - 1] != ':' || d - 1 < from) break;
    start = d - 1;
  }
  return start;
}

bool token_char(char c) { return is_alnum(c) || c == '_' || c == '-'; }

// Matches the shape of a JSON Web Token: three runs joined by dots, the first opening with "eyJ".
// The minimum lengths keep short dotted names out, so "eyJab.c.d" is copied unchanged.
std::string scrub_tokens(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (starts_word(s, i) && matches_at(s, i, "eyJ")) {
      const std::size_t a = run_end(s, i + 3, token_char);
      if (a - (i + 3) >= 6 && a < s.size() && s[a] == '.') {
        const std::size_t b = run_end(s, a + 1, token_char);
        if (b - (a + 1) >= 4 && b < s.size() && s[b] == '.') {
          const std::size_t c = run_end(s, b + 1, token_char);
          if (c - (b + 1) >= 4) {
            out += "[redacted]";
            i = c;
            continue;
          }
        }
      }
      // A later start inside this run would fail at the same place.
      out.append(s.substr(i, a - i));
      // Resumes at the end of the first run, not at the furthest point read, so a token that
      // begins right after the dot still gets its own test.
      i = a;
      continue;
    }
    out += s[i++];
  }
  return out;
}

bool scheme_char(char c) { return is_alnum(c) || c == '+' || c == '.' || c == '-'; }
bool url_char(char c) {
  return !is_space(c) && c != '"' && c != '\'' && c != '`' && c != '<' && c != '>' && c != ')';
}

std::string scrub_urls(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (is_alpha(s[i]) && starts_word(s, i)) {
      const std::size_t scheme_end = run_end(s, i + 1, scheme_char);
      if (matches_at(s, scheme_end, "://")) {
        const std::size_t body = scheme_end + 3;
        const std::size_t end = run_end(s, body, url_char);
        if (end > body) {
          std::size_t authority_end = body;
          while (authority_end < end && s[authority_end] != '/' && s[authority_end] != '?' && s[authority_end] != '#')
            ++authority_end;
          std::size_t host = body;
          // The last '@' wins, so a password that itself holds an '@' is dropped whole.
          for (std::size_t k = body; k < authority_end; ++k)
            if (s[k] == '@') host = k + 1;
          std::size_t cut = end;
          for (std::size_t k = host; k < end; ++k)
            if (s[k] == '?' || s[k] == '#') {
              cut = k;
              break;
            }
          out.append(s.substr(i, body - i));
          out.append(s.substr(host, cut - host));
          // Without a query, cut equals end and any line and column were already copied with the
          // path; looking for them again would print them twice.
          if (cut < end) out.append(s.substr(line_groups_start(s, cut + 1, end), end - line_groups_start(s, cut + 1, end)));
          i = end;
          continue;
        }
      }
      // Any start inside the scheme's run ends where this one did.
      out.append(s.substr(i, scheme_end - i));
      i = scheme_end;
      continue;
    }
    out += s[i++];
  }
  return out;
}

bool opens_path(char c) { return is_space(c) || c == '(' || c == '"' || c == '\'' || c == '`' || c == '<'; }
bool path_char(char c) { return url_char(c) && c != '?' && c != '#'; }

// Handles paths that have no scheme: "/a?k=1:3:4" becomes "/a:3:4". A slash opens a path only at
// the start of the text or after a space, quote, '(' or '<', so the slashes behind a URL's scheme
// do not count.
std::string scrub_query_paths(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '/' && (i == 0 || opens_path(s[i - 1]))) {
      const std::size_t query = run_end(s, i + 1, path_char);
      if (query < s.size() && (s[query] == '?' || s[query] == '#')) {
        const std::size_t end = run_end(s, query + 1, url_char);
        out.append(s.substr(i, query - i));
        const std::size_t groups = line_groups_start(s, query + 1, end);
        out.append(s.substr(groups, end - groups));
        i = end;
        continue;
      }
      // Nothing inside this path can start another match.
      out.append(s.substr(i, query - i));
      i = query;
      continue;
    }
    out += s[i++];
  }
  return out;
}

// A space is deliberately absent, since folder names may contain one. A private path therefore
// runs on to a quote, bracket or line end, and an unquoted one takes the rest of its line with it.
bool ends_private_path(char c) {
  return c == '"' || c == '\'' || c == '`' || c == '<' || c == '>' || c == ')' || c == '\n' || c == '\r';
}
bool is_separator(char c) { return c == '/' || c == '\\'; }

std::string scrub_private_paths(std::string_view s, std::string_view prefix) {
  // These tables tell which of two things comes first without scanning. Searching forward from
  // each candidate would cost quadratic time on a text full of "/data/".
  const auto next_space = next_where(s, [&](std::size_t k) { return is_space(s[k]); });
  const auto next_slash = next_where(s, [&](std::size_t k) { return s[k] == '/'; });
  const auto next_files = next_where(s, [&](std::size_t k) { return matches_at(s, k, "/files/"); });
  const auto next_stop = next_where(s, [&](std::size_t k) { return ends_private_path(s[k]); });
  auto starts_private = [&](std::size_t i) {
    if (!prefix.empty() && matches_at(s, i, prefix)) return true;
    // The search starts behind the closing slash of "/data/", so "/data/app/files/x" matches but
    // "/data/files/x" does not: its "/files/" begins one index earlier. When neither a folder nor
    // a space follows, both lookups give s.size() and the strict comparison fails.
    if (matches_at(s, i, "/data/")) return next_files[i + 6] < next_space[i + 6];
    if (matches_at(s, i, "/storage/")) return next_slash[i + 9] < next_space[i + 9];
    for (std::string_view home : {std::string_view("/Users/"), std::string_view("/home/")}) {
      if (!matches_at(s, i, home)) continue;
      const std::size_t name = i + home.size();
      const std::size_t slash = next_slash[name];
      // The name must be non-empty and closed by a slash before any space: "/home/ann/x" is
      // private, a bare "/home/ann" is not.
      return slash > name && slash < next_space[name];
    }
    // A Windows profile: C:\Users\name\ in either slash.
    if (is_alpha(s[i]) && (i == 0 || !is_alnum(s[i - 1])) && matches_at(s, i + 1, ":") && i + 2 < s.size() &&
        is_separator(s[i + 2]) && matches_at_nocase(s, i + 3, "users") && i + 8 < s.size() && is_separator(s[i + 8])) {
      // Drive letter, colon and slash fill i to i + 2, "users" fills i + 3 to i + 7 and the next
      // slash sits at i + 8, which puts the name at i + 9.
      const std::size_t name = i + 9;
      const std::size_t end = run_end(s, name, [](char c) { return !is_space(c) && !is_separator(c); });
      return end > name && end < s.size() && is_separator(s[end]);
    }
    return false;
  };
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (starts_private(i)) {
      out += "[path]";
      // The stopping character is kept: `open "/home/ann/my game/x" failed` becomes `open "[path]"
      // failed`. A line number behind the file name is swallowed with the path.
      i = next_stop[i];
      continue;
    }
    out += s[i++];
  }
  return out;
}

bool credential_char(char c) {
  return is_alnum(c) || c == '.' || c == '_' || c == '~' || c == '+' || c == '/' || c == '=' || c == '-';
}

// The end of "bearer <credential>" or "basic <credential>" at i and the scheme's length, or 0.
std::size_t credential_end(std::string_view s, std::size_t i, std::size_t& scheme_len) {
  // Zero can stand for "no match" because a real match ends past its start. The word needs
  // whitespace and then at least four credential characters: "Basic ab12" matches, "Basic ab" does
  // not. Two schemes cannot match at one index, so a failure returns at once.
  for (std::string_view scheme : {std::string_view("bearer"), std::string_view("basic")}) {
    if (!matches_at_nocase(s, i, scheme)) continue;
    const std::size_t gap = run_end(s, i + scheme.size(), is_space);
    if (gap == i + scheme.size()) return 0;
    const std::size_t end = run_end(s, gap, credential_char);
    if (end - gap < 4) return 0;
    scheme_len = scheme.size();
    return end;
  }
  return 0;
}

std::string scrub_authorization(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t scheme_len = 0;
    if (is_alpha(s[i]) && starts_word(s, i)) {
      if (const std::size_t end = credential_end(s, i, scheme_len)) {
        // The scheme word keeps its spelling and the gap shrinks to one space, so "BEARER   abcd"
        // becomes "BEARER [redacted]".
        out.append(s.substr(i, scheme_len));
        out += " [redacted]";
        i = end;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

// Keys are written in lower case and compared without regard to case. Joined forms need their own
// entries because '_' is a word character: "token" does not start a word inside "access_token".
// Order is free, since a key counts only when '=' or ':' follows it, possibly after whitespace.
constexpr std::string_view SECRET_KEYS[] = {
    "authorization", "bearer",         "token",         "secret",        "password",     "passwd",
    "pwd",           "apikey",         "sid",           "cookie",        "sessionid",    "access_token",
    "access-token",  "accesstoken",    "refresh_token", "refresh-token", "refreshtoken", "id_token",
    "id-token",      "idtoken",        "api_key",       "api-key",       "session_id",   "session-id",
    "oauth_verifier", "oauth-verifier", "oauthverifier"};

bool secret_value_char(char c) { return !is_space(c) && c != ',' && c != ';' && c != ')' && c != ']' && c != '}'; }

std::string scrub_named_secrets(std::string_view s) {
  const auto next_dquote = next_where(s, [&](std::size_t k) { return s[k] == '"'; });
  const auto next_squote = next_where(s, [&](std::size_t k) { return s[k] == '\''; });
  // The end of a key = value match starting at i, or 0.
  auto match_at = [&](std::size_t i, std::size_t& key_part_end) -> std::size_t {
    for (std::string_view key : SECRET_KEYS) {
      // The word edge keeps "tokens=3" from matching "token".
      if (!matches_at_nocase(s, i, key) || !ends_word(s, i + key.size())) continue;
      const std::size_t sep = run_end(s, i + key.size(), is_space);
      if (sep >= s.size() || (s[sep] != '=' && s[sep] != ':')) continue;
      const std::size_t value = run_end(s, sep + 1, is_space);
      if (value >= s.size()) continue;
      std::size_t end = 0;
      // value + 1 is at most s.size(), which the tables still cover. A closed quote takes
      // everything up to its partner, so `password: "a b", x` becomes `password=[redacted], x`. An
      // unclosed quote leaves end at 0, and the value is read as a bare word.
      if (s[value] == '"' && next_dquote[value + 1] < s.size()) end = next_dquote[value + 1] + 1;
      if (s[value] == '\'' && next_squote[value + 1] < s.size()) end = next_squote[value + 1] + 1;
      if (end == 0) end = run_end(s, value, secret_value_char);
      // The value is empty when a delimiter comes first, as in "token: )".
      if (end == value) continue;
      // The key is copied up to the separator, which is then written as '=' whatever it was:
      // "token : x" becomes "token =[redacted]".
      key_part_end = sep;
      return end;
    }
    return 0;
  };
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (is_alpha(s[i]) && starts_word(s, i)) {
      std::size_t key_part_end = 0;
      if (const std::size_t end = match_at(i, key_part_end)) {
        out.append(s.substr(i, key_part_end - i));
        out += "=[redacted]";
        i = end;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

bool local_char(char c) { return is_alnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-'; }
bool label_char(char c) { return is_alnum(c) || c == '-'; }

std::string scrub_emails(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // Input before this index is already copied or replaced. The walk back for a local part stops
  // here, so a match cannot reach into the address before it.
  std::size_t copied = 0;
  for (std::size_t at = 0; at < s.size(); ++at) {
    if (s[at] != '@') continue;
    std::size_t local = at;
    while (local > copied && local_char(s[local - 1])) --local;
    if (local == at) continue;
    // Dotted labels; the address ends in the letters opening the last label that has two.
    std::size_t end = 0;
    std::size_t label = at + 1;
    int labels = 0;
    while (true) {
      const std::size_t label_end = run_end(s, label, label_char);
      if (label_end == label) break;
      if (labels >= 1) {
        const std::size_t letters = run_end(s, label, is_alpha);
        if (letters - label >= 2) end = letters;
      }
      ++labels;
      if (label_end >= s.size() || s[label_end] != '.') break;
      label = label_end + 1;
    }
    if (end == 0) continue;
    out.append(s.substr(copied, local - copied));
    out += "[email]";
    copied = end;
    // The loop's ++at then resumes exactly at the end of the address.
    at = end - 1;
  }
  out.append(s.substr(copied));
  return out;
}

// Not part of a longer run of letters, digits and dots on that side.
bool ip_edge_before(std::string_view s, std::size_t i) {
  // Together the two edge tests leave "1.2.3.4.5" alone, as a start at "1" fails behind the fourth
  // part and a start at "2" fails in front. A full stop after an address does no harm: "10.0.0.1."
  // still matches.
  if (i == 0) return true;
  if (is_alnum(s[i - 1])) return false;
  return !(s[i - 1] == '.' && i >= 2 && is_alnum(s[i - 2]));
}
bool ip_edge_after(std::string_view s, std::size_t end) {
  if (end >= s.size()) return true;
  if (is_alnum(s[end])) return false;
  return !(s[end] == '.' && end + 1 < s.size() && is_alnum(s[end + 1]));
}

// The end of an IPv4 address starting at i, or 0.
std::size_t ipv4_end(std::string_view s, std::size_t i) {
  std::size_t k = i;
  for (int group = 0; group < 4; ++group) {
    if (group > 0) {
      if (k >= s.size() || s[k] != '.') return 0;
      ++k;
    }
    const std::size_t digits = run_end(s, k, is_digit);
    // Limiting the group to three digits also keeps std::stoi from being given an empty or
    // overflowing number.
    if (digits == k || digits - k > 3) return 0;
    if (std::stoi(std::string(s.substr(k, digits - k))) > 255) return 0;
    k = digits;
  }
  return ip_edge_after(s, k) ? k : 0;
}

bool ipv6_touch(char c) { return is_word(c) || c == ':'; }

// Expects a run of hex digits and colons, as scrub_ips() cuts it. Searching again from gap + 1
// catches a second "::" as well as ":::".
bool valid_ipv6(std::string_view run) {
  const std::size_t gap = run.find("::");
  if (gap != std::string_view::npos && run.find("::", gap + 1) != std::string_view::npos) return false;
  auto groups = [](std::string_view part, int& count) {
    if (part.empty()) return true;
    std::size_t start = 0;
    while (true) {
      const std::size_t colon = part.find(':', start);
      const std::string_view g = part.substr(start, colon == std::string_view::npos ? part.npos : colon - start);
      if (g.empty() || g.size() > 4) return false;
      ++count;
      if (colon == std::string_view::npos) return true;
      start = colon + 1;
    }
  };
  int count = 0;
  // Without "::" all eight groups must be present, so a time such as "12:30:45" stays.
  if (gap == std::string_view::npos) return groups(run, count) && count == 8;
  if (!groups(run.substr(0, gap), count) || !groups(run.substr(gap + 2), count)) return false;
  // The gap must stand beside at least one group: "::1" passes with a count of 1, a lone "::" has
  // 0 and is kept as text.
  return count >= 1 && count <= 7;
}

std::string scrub_ips(std::string_view s) {
  std::string v4;
  v4.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (is_digit(s[i]) && ip_edge_before(s, i)) {
      if (const std::size_t end = ipv4_end(s, i)) {
        v4 += "[ip]";
        i = end;
        continue;
      }
      // A failed number is copied whole, since a start in the middle of its digits would fail the
      // edge test anyway.
      const std::size_t digits = run_end(s, i, is_digit);
      v4.append(s.substr(i, digits - i));
      i = digits;
      continue;
    }
    v4 += s[i++];
  }
  std::string out;
  out.reserve(v4.size());
  for (std::size_t i = 0; i < v4.size();) {
    if ((is_hex(v4[i]) || v4[i] == ':') && (i == 0 || !ipv6_touch(v4[i - 1]))) {
      const std::size_t end = run_end(v4, i, [](char c) { return is_hex(c) || c == ':'; });
      const std::string_view run = std::string_view(v4).substr(i, end - i);
      if ((end >= v4.size() || !ipv6_touch(v4[end])) && valid_ipv6(run)) {
        out += "[ip]";
      } else {
        out.append(run);
      }
      i = end;
      continue;
    }
    out += v4[i++];
  }
  return out;
}

bool blob_char(char c) { return is_alnum(c) || c == '+' || c == '/' || c == '_' || c == '-'; }

std::string scrub_blobs(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (!blob_char(s[i])) {
      out += s[i++];
      continue;
    }
    const std::size_t run = run_end(s, i, blob_char);
    std::size_t end = run;
    while (end < s.size() && end - run < 2 && s[end] == '=') ++end;
    // Length alone is not enough: the run must mix letters and digits and use at least 12
    // different characters. A long identifier without digits, or a row of one repeated character,
    // passes through.
    if (run - i >= 32) {
      std::array<bool, 256> seen{};
      int distinct = 0;
      bool digit = false;
      bool letter = false;
      for (std::size_t k = i; k < end; ++k) {
        const auto c = static_cast<unsigned char>(s[k]);
        if (!seen[c]) ++distinct;
        seen[c] = true;
        digit = digit || is_digit(s[k]);
        letter = letter || is_alpha(s[k]);
      }
      if (digit && letter && distinct >= 12) {
        out += "[redacted]";
        i = end;
        continue;
      }
    }
    // Any '=' signs counted as padding are left unread here and get copied by the next rounds.
    out.append(s.substr(i, run - i));
    i = run;
  }
  return out;
}

// An '@' after one of these is part of something else, such as "a@b" or "/@name", and is no
// handle.
bool handle_guard(char c) { return is_word(c) || c == '@' || c == '/'; }

std::string scrub_handles(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '@' && (i == 0 || !handle_guard(s[i - 1]))) {
      const std::size_t end = run_end(s, i + 1, is_word);
      const std::size_t len = end - (i + 1);
      if (len >= 2 && len <= 32) {
        out += "@[redacted]";
        i = end;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

std::string scrub_login(std::string_view s, std::string_view login) {
  // Names this short, and "root", turn up in ordinary messages, where replacing them would garble
  // the text. An empty login also ends here.
  if (login.size() < 3 || login == "root") return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (starts_word(s, i) && matches_at_nocase(s, i, login) && ends_word(s, i + login.size())) {
      out += "[user]";
      i += login.size();
      continue;
    }
    out += s[i++];
  }
  return out;
}

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
  // Reads s[i] unchecked, so i must be inside the text.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  std::size_t len = 0;
  std::uint32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) len = 2, cp = b0 & 0x1F;
  else if ((b0 & 0xF0) == 0xE0) len = 3, cp = b0 & 0x0F;
  else if ((b0 & 0xF8) == 0xF0) len = 4, cp = b0 & 0x07;
  else return 0;
  // A sequence cut off by the end of the text is invalid.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 starts with 3 and gives 3 * 64 + 41 = 233,
    // U+00E9.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past the last code point are not text.
  if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return 0;
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return len;
}

}  // namespace

std::string sanitize_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = utf8_sequence(text, i);
    if (len == 0) {
      // One replacement per bad byte, then a fresh try at the next, so a stray E2 80 at the end
      // becomes two of them. The output can thus grow to three times the input.
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text.substr(i, len));
      i += len;
    }
  }
  return out;
}

std::size_t code_point_count(std::string_view text) {
  std::size_t n = 0;
  // Counts the bytes that open a sequence; continuation bytes have 10 as their top bits.
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string cut_code_points(std::string_view text, std::size_t limit) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // Cuts just before the lead byte of the first code point over the limit, so no sequence is
      // split: "aéb" with a limit of 2 gives three bytes, "aé".
      if (n == limit) return std::string(text.substr(0, i));
      ++n;
    }
  }
  return std::string(text);
}

std::string scrub_text(std::string_view text, const ScrubIdentity& who) {
  if (text.empty()) return {};
  std::string s = sanitize_utf8(text);
  s = scrub_tokens(s);
  s = scrub_urls(s);
  s = scrub_query_paths(s);
  s = scrub_private_paths(s, who.storage_prefix);
  // Must precede the named secrets. In "Authorization: Bearer abcd1234" that pass takes the value
  // to end at the space, so it would remove the word "Bearer" and leave the credential with
  // nothing to mark it.
  s = scrub_authorization(s);
  s = scrub_named_secrets(s);
  s = scrub_emails(s);
  s = scrub_ips(s);
  s = scrub_blobs(s);
  s = scrub_handles(s);
  // Comes after the e-mail pass because "[user]@site.org" has no local part in front of the '@'
  // and would no longer be seen as an address.
  return scrub_login(s, who.login_name);
}

}  // namespace loamridge
