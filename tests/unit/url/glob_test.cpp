// Window-label globs: whole-label matching, case-sensitive, with '*', '?', bracket classes and
// '\' escapes.
#include "tovel/url/glob.h"

#include <gtest/gtest.h>

#include <string>

namespace tovel::url {
namespace {

struct GlobCase {
  const char* pattern;
  const char* text;
  bool matches;
};

class GlobMatch : public ::testing::TestWithParam<GlobCase> {};

TEST_P(GlobMatch, WholeText) {
  const GlobCase& c = GetParam();
  const auto glob = compile_glob(c.pattern);
  ASSERT_TRUE(glob) << glob.error();
  EXPECT_EQ(glob->matches(c.text), c.matches) << c.pattern << " vs " << c.text;
  EXPECT_EQ(glob->source(), c.pattern);
}

INSTANTIATE_TEST_SUITE_P(WindowLabels, GlobMatch,
                         ::testing::Values(
                             // The access tables' three patterns.
                             GlobCase{"main", "main", true}, GlobCase{"main", "Main", false},
                             GlobCase{"main", "main2", false}, GlobCase{"main", "xmain", false},
                             GlobCase{"main", "", false},
                             GlobCase{"tovel-battle-*", "tovel-battle-", true},
                             GlobCase{"tovel-battle-*", "tovel-battle-7a", true},
                             GlobCase{"tovel-battle-*", "tovel-battle", false},
                             GlobCase{"tovel-battle-*", "TOVEL-battle-1", false},
                             GlobCase{"private-*", "private", false},
                             GlobCase{"private-*", "private-x", true},
                             GlobCase{"private-*", "tovel-game", false}));

INSTANTIATE_TEST_SUITE_P(
    Syntax, GlobMatch,
    ::testing::Values(GlobCase{"*", "", true}, GlobCase{"a?c", "abc", true},
                      GlobCase{"a?c", "ac", false},
                      // '?' is one character, not one byte.
                      GlobCase{"a?c",
                               "a\xC3\xA9"
                               "c",
                               true},
                      GlobCase{"[a-c]x", "bx", true}, GlobCase{"[a-c]x", "dx", false},
                      GlobCase{"[!a-c]x", "dx", true}, GlobCase{"[^a-c]x", "ax", false},
                      GlobCase{"[]]", "]", true}, GlobCase{"[a-]", "-", true},
                      GlobCase{"[\xC3\xA0-\xC3\xBF]", "\xC3\xA9", true},
                      GlobCase{"a\\*", "a*", true}, GlobCase{"a\\*", "ab", false},
                      // Backtracking into the last star.
                      GlobCase{"*a*b", "xaxxb", true}, GlobCase{"a*b*c", "abcbc", true},
                      GlobCase{"a*b*c", "abcbd", false},
                      GlobCase{"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
                      GlobCase{"**x", "ax", true}));

TEST(GlobCompile, RefusesMalformedPatterns) {
  for (const char* pattern : {"[abc", "a\\", "[[:alpha:]]", "[z-a]", "\xFF", "[!"}) {
    EXPECT_FALSE(compile_glob(pattern)) << pattern;
  }
}

TEST(GlobCompile, ParseWindowPatternIsTheSameGlob) {
  const auto glob = parse_window_pattern("tovel-battle-*");
  ASSERT_TRUE(glob);
  EXPECT_TRUE(glob->matches("tovel-battle-1"));
  EXPECT_FALSE(glob->matches("tovel-game"));
}

}  // namespace
}  // namespace tovel::url
