#include "tovel/signin_shell/blank_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tovel::signin_shell {
namespace {

// A blank access token or ticket is refused before the lock is taken or the site is asked, so a
// miss here sends a request with nothing in it, and a false hit refuses a usable token.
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

}  // namespace
}  // namespace tovel::signin_shell
