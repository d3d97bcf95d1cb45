/*
 * Checks how text is written as a double-quoted JavaScript literal and how two such literals form
 * the script that sets the window's globals.
 */
#include "js_string.h"

#include <gtest/gtest.h>

#include "main_window_script.h"

namespace tovel {
namespace {

// The literal includes its surrounding quotes.
struct QuoteCase {
  std::string text;
  std::string literal;
};

void PrintTo(const QuoteCase& c, std::ostream* os) { *os << c.literal; }

class QuoteTable : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteTable, WritesAJavaScriptLiteral) {
  EXPECT_EQ(quote_js_text(GetParam().text), GetParam().literal);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, QuoteTable,
    testing::Values(QuoteCase{"", R"("")"},
                    QuoteCase{"https://a.example/?q=1&b='x'", R"("https://a.example/?q=1&b='x'")"},
                    QuoteCase{"a\"b\\c", R"("a\"b\\c")"}, QuoteCase{"\t\r\n", R"("\t\r\n")"},
                    QuoteCase{std::string("a\0b", 3), R"("a\0b")"},
                    // Before a digit "\0" would be an octal escape.
                    QuoteCase{std::string("\0"
                                          "1",
                                          2),
                              R"("\u{0}1")"},
                    QuoteCase{"\x1b", R"("\u{1b}")"},
                    QuoteCase{"\u0635\u0646\u062f\u0648\u0642\u0650",
                              "\"\u0635\u0646\u062f\u0648\u0642\\u{650}\""},
                    QuoteCase{"a\u200db", R"("a\u{200d}b")"},
                    QuoteCase{"\u2028\u2029", R"("\u{2028}\u{2029}")"},
                    QuoteCase{"a\u00a0b", R"("a\u{a0}b")"}, QuoteCase{"\ue000", R"("\u{e000}")"},
                    QuoteCase{"\U000e0001", R"("\u{e0001}")"},
                    QuoteCase{"\xff", "\"\xef\xbf\xbd\""}));

TEST(MainWindowSnippet, SetsBothGlobalsInOrder) {
  EXPECT_EQ(main_window_snippet("https://a.example/p?x=\"1\"", "fa"),
            "window.__TL_PANEL_URL=\"https://a.example/p?x=\\\"1\\\"\";\n"
            "window.__TL_BOOT_LANG=\"fa\";\n");
  // An empty language still sets its global, to an empty string.
  EXPECT_EQ(main_window_snippet("x", ""),
            "window.__TL_PANEL_URL=\"x\";\nwindow.__TL_BOOT_LANG=\"\";\n");
}

}  // namespace
}  // namespace tovel
