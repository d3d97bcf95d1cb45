/*
 * Checks how text is written as a double-quoted JavaScript string literal, from two sides. A table
 * gives the exact spelling expected for each kind of character, and a round trip through node
 * shows that the literals evaluate back to the same bytes. Both draw on the same table, so a new
 * row is tried in the engine too, unless its expected text contains U+FFFD. The round trip needs
 * node on the path and a writable temporary directory.
 */
#include "tovel/bridge/js_string_literal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace tovel::bridge {
namespace {

// The name becomes part of the test's name, so it must be unique in the table and made of letters,
// digits and underscores.
struct QuoteCase {
  const char* name;
  std::string input;
  std::string expected;  // without the surrounding quotes
};

// Inputs holding a NUL are built with an explicit length, because the constructor from a C string
// would stop there. Some literals are split in two so that the next character is not read as part
// of the escape: "\xff" "b" is two bytes, while "\xffb" would be one escape that is out of range.
const std::vector<QuoteCase> quote_cases = {
    {"plain_ascii", "https://app.tovel.example/app/pos?standalone=1&sv=1.0.0.12",
     "https://app.tovel.example/app/pos?standalone=1&sv=1.0.0.12"},
    {"persian_letters_as_themselves", "\u0635\u0646\u062f\u0648\u0642 \u0641\u0631\u0648\u0634",
     "\u0635\u0646\u062f\u0648\u0642 \u0641\u0631\u0648\u0634"},
    // The kasra joins onto its letter: invisible on its own, so spelled out.
    {"kasra_combining", "\u0642\u0650", "\u0642\\u{650}"},
    {"zero_width_joiner", "a\u200db", "a\\u{200d}b"},
    {"zero_width_non_joiner", "a\u200cb", "a\\u{200c}b"},
    {"line_separator", "a\u2028b", "a\\u{2028}b"},
    {"paragraph_separator", "a\u2029b", "a\\u{2029}b"},
    {"no_break_space", "a\u00a0b", "a\\u{a0}b"},
    {"ideographic_space", "a\u3000b", "a\\u{3000}b"},
    {"plain_space_stays", "a b", "a b"},
    {"nul", std::string("a\0b", 3), "a\\0b"},
    // "\0" then a digit would read as an octal escape.
    {"nul_before_digit",
     std::string("a\0"
                 "1",
                 3),
     "a\\u{0}1"},
    {"nul_at_end", std::string("a\0", 2), "a\\0"},
    {"short_escapes", "\t\r\n", "\\t\\r\\n"},
    {"double_quote_and_backslash", "say \"hi\" \\ bye", "say \\\"hi\\\" \\\\ bye"},
    {"single_quote_not_escaped", "it's", "it's"},
    {"other_control_characters", "\x01\x1f\x7f\u0085", "\\u{1}\\u{1f}\\u{7f}\\u{85}"},
    {"byte_order_mark_is_format", "\ufeffx", "\\u{feff}x"},
    {"private_use", "\ue000\U000F0000", "\\u{e000}\\u{f0000}"},
    {"unassigned", "\u0378\U0010FFFF", "\\u{378}\\u{10ffff}"},
    {"emoji_as_itself", "\U0001F600", "\U0001F600"},
    {"empty", "", ""},
    // Not UTF-8: each ill-formed piece becomes U+FFFD, written as itself.
    {"stray_byte",
     "a\xff"
     "b",
     "a\ufffd"
     "b"},
    {"truncated_sequence", "a\xe2\x80", "a\ufffd"},
    {"encoded_surrogate", "\xed\xa0\x80", "\ufffd\ufffd\ufffd"},
    {"overlong_slash", "\xc0\xaf", "\ufffd\ufffd"},
};

// GoogleTest finds this by argument lookup and prints the short name instead of the raw control
// characters.
void PrintTo(const QuoteCase& c, std::ostream* os) { *os << c.name; }

class QuoteTable : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteTable, QuotesCharacterByClass) {
  const auto& c = GetParam();
  EXPECT_EQ(quote_js_string(c.input), "\"" + c.expected + "\"");
}

INSTANTIATE_TEST_SUITE_P(Characters, QuoteTable, testing::ValuesIn(quote_cases),
                         [](const auto& info) { return std::string(info.param.name); });

std::string hex_of(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  // The unsigned type matters: a plain char may be negative above 0x7F and would index before the
  // table. Byte 0xE2 gives "e" from its high half and "2" from its low half.
  for (unsigned char b : bytes) {
    hex += digits[b >> 4];
    hex += digits[b & 0xF];
  }
  return hex;
}

// The literal must mean the same text to a real JavaScript engine, also in strict
// code, where a misread escape would be a syntax error.
TEST(QuoteInEngine, EvaluatesBackToTheSameText) {
  std::vector<std::string> texts;
  for (const auto& c : quote_cases) {
    // Ill-formed input is replaced while quoting, so its original bytes cannot come back from the
    // engine.
    if (c.expected.find("\ufffd") == std::string::npos) texts.push_back(c.input);
  }
  // Eight bytes: the seven written ones and the literal's own terminator. This puts a NUL before
  // digits, before another NUL and at the very end.
  texts.push_back(
      std::string("\0"
                  "0\0"
                  "7\0\0"
                  "9",
                  8));
  // Backtick, dollar brace and a closing script tag mean something in template literals or HTML,
  // so they are tried here as well.
  texts.push_back("\u0642\u0650\u200d\u2028\u00a0'\"\\`${x}</script>");

  // The process id keeps test processes that run side by side from overwriting each other's
  // script.
  const std::string script_path =
      testing::TempDir() + "tovel-quote-roundtrip-" + std::to_string(::getpid()) + ".js";
  {
    // The stream lives in its own block so that the file is flushed and closed before node opens
    // it.
    std::ofstream script(script_path, std::ios::binary);
    script << "\"use strict\";\nconst texts = [\n";
    for (const auto& text : texts) script << quote_js_string(text) << ",\n";
    // Each text is printed as the hex of its UTF-8 bytes, one per line, so newlines and NULs
    // inside a text cannot blur the comparison.
    script << "];\nfor (const t of texts) console.log(Buffer.from(t, 'utf8').toString('hex'));\n";
  }
  const std::string command = "node " + script_path;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // A syntax error in any literal stops node from running the script at all and shows up as a
  // nonzero exit status.
  ASSERT_EQ(::pclose(pipe), 0) << "node could not run the quoted literals";
  std::remove(script_path.c_str());

  std::string expected;
  for (const auto& text : texts) expected += hex_of(text) + "\n";
  EXPECT_EQ(output, expected);
}

}  // namespace
}  // namespace tovel::bridge
