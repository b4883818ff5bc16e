// What leaves the machine in an error report: every rule's matches and near misses.
#include "telemetry/scrub.hpp"

#include <string>

#include <gtest/gtest.h>

namespace loamridge {
namespace {

struct Case {
  const char* name;
  std::string in;
  std::string out;
};

TEST(ScrubText, EachRuleReplacesItsMatchesAndSparesItsNearMisses) {
  const ScrubIdentity who{"/home/pippo/.local/share/loamridge", "pippo"};
  const std::string blob40 = "a1b2c3d4e5f6g7h8i9j0k1l2m3n4o5p6q7r8s9t0";
  const Case cases[] = {
      {"empty", "", ""},
      {"plain text", "Loamridge Veldt: map 'farm' did not load", "Loamridge Veldt: map 'farm' did not load"},
      // Tokens.
      {"jwt", "got eyJhbGciOi.eyJzdWIi.abcd1234 here", "got [redacted] here"},
      {"jwt inside a word", "xeyJhbGciOi.eyJzdWIi.abcd1234", "xeyJhbGciOi.eyJzdWIi.abcd1234"},
      {"jwt short header", "eyJhbG.eyJz.abcd", "eyJhbG.eyJz.abcd"},
      // URLs.
      {"url kept without query", "see https://example.org/a/b", "see https://example.org/a/b"},
      {"url query cut", "GET https://example.org/p?key=v&x=1 failed", "GET https://example.org/p failed"},
      {"url query keeps line", "at https://example.org/x.js?v=3:12", "at https://example.org/x.js:12"},
      {"url query keeps line and column", "at https://example.org/x.js?v=3:12:5", "at https://example.org/x.js:12:5"},
      {"url fragment", "HTTPS://Example.org/a#frag", "HTTPS://Example.org/a"},
      {"url user and password", "ftp://bob:hunter2@files.example.org/x", "ftp://files.example.org/x"},
      {"url user with query", "https://bob@h.example/x?y", "https://h.example/x"},
      {"url stops at quote", "'https://e.org/a?b' ok", "'https://e.org/a' ok"},
      // Paths with a query.
      {"path with query", "open (/srv/app/x.png?v=2:7)", "open (/srv/app/x.png:7)"},
      {"path at start", "/a/b#c rest", "/a/b rest"},
      {"path inside a word", "a/b?c", "a/b?c"},
      // Private paths.
      {"home path to end of line", "read /home/bob/notes.txt failed badly\nnext", "read [path]\nnext"},
      {"storage prefix", "\"/home/pippo/.local/share/loamridge/save.json\" gone", "\"[path]\" gone"},
      {"users path", "at /Users/ann/dev/x.cpp)", "at [path])"},
      {"android data", "/data/user/0/org.x/files/save.json", "[path]"},
      {"storage card", "/storage/emulated/0/x", "[path]"},
      {"home without name", "/home/ x", "/home/ x"},
      {"windows profile", "open C:\\Users\\Ann\\save.json now", "open [path]"},
      {"windows forward slashes", "d:/users/ann/x'", "[path]'"},
      {"path not at the start", "cannot read x/home/bob/a", "cannot read x[path]"},
      // Authorization values.
      {"bearer", "Authorization failed: Bearer abcd.efgh", "Authorization failed: Bearer [redacted]"},
      {"bearer with a tab", "bearer\tabcdef", "bearer [redacted]"},
      {"basic short", "basic abc", "basic abc"},
      // Named secrets.
      {"token equals", "token=abc123", "token=[redacted]"},
      {"space before colon", "password : \"a b c\" end", "password =[redacted] end"},
      {"quoted single", "api_key='x y'", "api_key=[redacted]"},
      {"access token forms", "access-token: q, refreshtoken=r; ID_TOKEN=s",
       "access-token=[redacted], refreshtoken=[redacted]; ID_TOKEN=[redacted]"},
      {"key ending a longer name", "my_token=abc xtoken=1 token2=3", "my_token=abc xtoken=1 token2=3"},
      {"session id", "sessionid=1 session_id=2 oauth-verifier=3", "sessionid=[redacted] session_id=[redacted] oauth-verifier=[redacted]"},
      // E-mail and IP addresses.
      {"email", "mail bob.smith+x@mail.example.com now", "mail [email] now"},
      {"email in url path", "https://e.org/u/bob@mail.example.com", "https://e.org/u/[email]"},
      {"ipv4", "connect 10.0.0.12 refused", "connect [ip] refused"},
      {"ipv4 at sentence end", "from 192.168.1.1.", "from [ip]."},
      {"ip in a url", "http://127.0.0.1:8080/x", "http://[ip]:8080/x"},
      {"time of day", "at 12:30:45 today", "at 12:30:45 today"},
      {"three-part version", "version 1.2.3", "version 1.2.3"},
      {"four-part version after a letter", "v1.2.3.4", "v1.2.3.4"},
      {"ipv4 out of range", "300.1.1.1", "300.1.1.1"},
      {"ipv6 compressed", "peer fe80::1 gone", "peer [ip] gone"},
      {"ipv6 full", "2001:db8:0:0:0:0:2:1", "[ip]"},
      {"cpp scope", "std::string failed", "std::string failed"},
      // Opaque blobs.
      {"blob 40", "key " + blob40, "key [redacted]"},
      {"two alternating characters", "abababababababababababababababababababab",
       "abababababababababababababababababababab"},
      {"31 long", "a1b2c3d4e5f6g7h8i9j0k1l2m3n4o5p", "a1b2c3d4e5f6g7h8i9j0k1l2m3n4o5p"},
      {"32 long, 12 distinct", "abcdefghijk1abcdefghijk1abcdefgh", "[redacted]"},
      {"32 long, 11 distinct", "abcdefghij1aabcdefghij1aabcdefgh", "abcdefghij1aabcdefghij1aabcdefgh"},
      {"11 distinct with a trailing =", "abcdefghij1aabcdefghij1aabcdefgh=", "[redacted]"},
      {"blob inside a file name", "save." + blob40 + ".json", "save.[redacted].json"},
      // Handles.
      {"handle", "thanks @pippo_dog!", "thanks @[redacted]!"},
      {"handle after paren", "(@ab)", "(@[redacted])"},
      {"handle of one", "@a", "@a"},
      {"handle of 32", "@" + std::string(32, 'x'), "@[redacted]"},
      {"handle of 33", "@" + std::string(33, 'x'), "@" + std::string(33, 'x')},
      // The login name.
      {"login as a word", "Pippo's farm by PIPPO", "[user]'s farm by [user]"},
      {"login inside a word", "pippos", "pippos"},
      // Encoding.
      {"non-ascii kept", "caf\xC3\xA9 token=\xC3\xA9t\xC3\xA9", "caf\xC3\xA9 token=[redacted]"},
      {"invalid bytes", "bad \xFF\xC3 end", "bad \xEF\xBF\xBD\xEF\xBF\xBD end"},
  };
  for (const Case& c : cases) EXPECT_EQ(scrub_text(c.in, who), c.out) << c.name;
}

TEST(ScrubText, RootAndShortLoginNamesAreLeftAlone) {
  EXPECT_EQ(scrub_text("root ran it", {"", "root"}), "root ran it");
  EXPECT_EQ(scrub_text("ab ran it", {"", "ab"}), "ab ran it");
}

TEST(ScrubText, LongHostileTextsFinish) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "eyJ-a.b token=\"x /data/a/home/ @ab:: 1.";
  const std::string out = scrub_text(text);
  EXPECT_FALSE(out.empty());
}

TEST(Utf8, CountsAndCutsInCodePoints) {
  const std::string text = "\xC3\xA9t\xC3\xA9";  // été
  EXPECT_EQ(code_point_count(text), 3u);
  EXPECT_EQ(cut_code_points(text, 1), "\xC3\xA9");
  EXPECT_EQ(cut_code_points(text, 9), text);
  EXPECT_EQ(sanitize_utf8("\xE0\x80\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong
  EXPECT_EQ(sanitize_utf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
}

}  // namespace
}  // namespace loamridge
