#include <gtest/gtest.h>

#include <string_view>

#include <tovel/text/unicode_text.h>

namespace tovel::text {
namespace {

// A blank access token or ticket is refused before the lock is taken or the site is asked, and
// blank speech leaves what is being spoken alone: a miss here sends a request with nothing in it
// or cuts speech off for nothing, a false hit refuses a usable token or drops a text.
TEST(IsBlank, UnicodeWhiteSpaceOnly) {
  struct Case {
    std::string_view text;
    bool blank;
  };
  const Case cases[] = {
      {"", true},
      {" \t\n\r\v\f", true},
      {"\u00a0\u0085\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000", true},
      {" x ", false},
      {" abc", false},
      {"\u200b", false},  // zero-width space is not white space
      {"\u2009\u00e9", false},
      {"\xc2", false},          // cut-off lead byte of a no-break space
      {"\xe2\x80", false},      // cut-off form of U+2000
      {"\xe2\x80\x8b", false},  // U+200B, just past the range
      {"\xff", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_blank(c.text), c.blank) << testing::PrintToString(c.text);
}

TEST(IsBlank, FormatCharactersAreContent) {
  for (const char* blank : {"", " ", "\t\r\n", "\u00a0\u2028\u3000\u0085"}) {
    EXPECT_TRUE(is_blank(blank)) << blank;
  }
  // Zero-width and format characters are not white space.
  for (const char* text : {" a ", "\u200b", "\ufeff", "\xff"}) {
    EXPECT_FALSE(is_blank(text)) << text;
  }
}

}  // namespace
}  // namespace tovel::text
