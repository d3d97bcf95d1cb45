#include "tovel/text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovel::text {
namespace {

struct StepCase {
  const char* name;
  std::string text;
  std::size_t length;                // bytes of the first step
  std::optional<char32_t> expected;  // none for an unreadable step
};

const std::vector<StepCase> step_cases = {
    {"ascii", "ab", 1, U'a'},
    {"two_bytes", "\u00e9x", 2, U'\u00e9'},
    {"three_bytes", "\u20ac", 3, U'\u20ac'},
    {"four_bytes", "\U0001F600", 4, U'\U0001F600'},
    {"nul", std::string("\0a", 2), 1, U'\0'},
    {"stray_continuation",
     "\x80"
     "a",
     1, std::nullopt},
    // A sequence cut short is one step however many of its bytes are there.
    {"truncated_at_end", "\xf0\x9f\x98", 3, std::nullopt},
    {"truncated_before_ascii",
     "\xe2\x82"
     "a",
     2, std::nullopt},
    // Bytes that could never start a valid sequence stop the step at the lead byte.
    {"overlong", "\xc0\xaf", 1, std::nullopt},
    {"surrogate", "\xed\xa0\x80", 1, std::nullopt},
    {"beyond_unicode", "\xf4\x90\x80\x80", 1, std::nullopt},
};

TEST(Utf8Step, ReadsOneCodePointOrOneIllFormedPiece) {
  for (const StepCase& c : step_cases) {
    SCOPED_TRACE(c.name);
    const Utf8Step step = read_utf8_step(c.text, 0);
    EXPECT_EQ(step.bytes.size(), c.length);
    EXPECT_EQ(step.bytes.data(), c.text.data());
    EXPECT_EQ(step.code_point, c.expected);
  }
}

TEST(Utf8Step, StartsWhereAsked) {
  const std::string text = "a\u00e9\xff";
  EXPECT_EQ(read_utf8_step(text, 1).code_point, U'\u00e9');
  const Utf8Step last = read_utf8_step(text, 3);
  EXPECT_EQ(last.bytes, "\xff");
  EXPECT_EQ(last.code_point, std::nullopt);
}

TEST(ToValidUtf8, KeepsValidTextAndReplacesEachIllFormedPiece) {
  const struct {
    std::string text, expected;
  } cases[] = {
      {"", ""},
      {"plain \u0635 \U0001F600", "plain \u0635 \U0001F600"},
      {"\ufffd", "\ufffd"},
      {"/tmp/a\xff"
       "b",
       "/tmp/a\ufffd"
       "b"},
      {"a\xe2\x82", "a\ufffd"},
      {"\xed\xa0\x80", "\ufffd\ufffd\ufffd"},
      {"\xc0\xaf", "\ufffd\ufffd"},
  };
  for (const auto& c : cases) EXPECT_EQ(to_valid_utf8(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace tovel::text
