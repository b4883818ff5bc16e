/*
 * Checks the codec against fixed pairs, by round trips over random bytes, and with texts that must
 * be refused.
 */
#include "record/base64.hpp"

#include <gtest/gtest.h>

#include <random>

namespace loamridge {
namespace {

TEST(Base64, KnownVectors) {
  // The explicit length 3 keeps the final zero byte, which a plain literal would drop.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& [plain, code] : cases) {
    EXPECT_EQ(base64_encode(plain), code);
    EXPECT_EQ(base64_decode(code), plain) << code;
  }
}

TEST(Base64, RoundTripsEveryByte) {
  // The fixed seed repeats the same bytes each run; lengths 0 to 69 reach every padding case.
  std::mt19937 gen(7);
  for (int length = 0; length < 70; ++length) {
    std::string bytes;
    for (int i = 0; i < length; ++i) bytes.push_back(static_cast<char>(gen() & 0xff));
    EXPECT_EQ(base64_decode(base64_encode(bytes)), bytes);
  }
}

TEST(Base64, RefusesWhatIsNotACode) {
  for (const char* bad : {"Zg=", "Zg", "Z===", "=Zg=", "Zg==Zg==", "Zm9v\n", "Zm 9v", "Zm9-", "Zg=a"}) {
    EXPECT_FALSE(base64_decode(bad)) << bad;
  }
}

}  // namespace
}  // namespace loamridge
