/*
 * Checks the secret that page scripts must present with a call: how its bytes become text, how a
 * presented text is compared, that two draws differ, and how it gets into a script. Most tests
 * build keys from fixed bytes so that the expected text is known. The last test applies the
 * insertion to the real interface script.
 */
#include "tovel/framework/invoke_key.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include <tovel/framework/shell_interface_script.h>

namespace tovel::framework {
namespace {

// The two end bytes differ from the filling and from each other, so swapped half bytes, reversed
// order or a lost leading zero would change the text.
InvokeKey key_of(unsigned char fill) {
  std::array<unsigned char, InvokeKey::byte_count> bytes{};
  bytes.fill(fill);
  bytes[0] = 0x0F;
  bytes[31] = 0xA0;
  return InvokeKey::from_bytes(bytes);
}

TEST(InvokeKey, IsLowerCaseHexOfItsBytes) {
  std::string expected = "0f";
  // Thirty filling bytes between the two end bytes make 32, hence 64 hex digits.
  for (int i = 0; i < 30; ++i) expected += "5c";
  expected += "a0";
  EXPECT_EQ(key_of(0x5C).text(), expected);
}

TEST(InvokeKey, MatchesOnlyItsOwnTextWhole) {
  const InvokeKey key = key_of(0x11);
  const std::string text(key.text());
  EXPECT_TRUE(key.matches(text));
  std::string first = text;
  // The key reads 0f, then thirty times 11, then a0. These variants differ in just the first or
  // the last digit, so a comparison that skips either end is caught.
  first[0] = '1';
  std::string last = text;
  last.back() = 'b';
  const std::string upper = [&] {
    std::string s = text;
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }();
  // Besides changed digits, this tries upper case, one digit too few, one too many, nothing at
  // all, and NULs of the right length.
  for (const std::string& other :
       {first, last, upper, text.substr(0, 63), text + "0", std::string(), std::string(64, '\0')}) {
    EXPECT_FALSE(key.matches(other)) << other;
  }
}

TEST(InvokeKey, DrawsADifferentKeyEachTime) {
  auto a = draw_invoke_key();
  auto b = draw_invoke_key();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->text().size(), 64u);
  EXPECT_EQ(a->text().find_first_not_of("0123456789abcdef"), std::string_view::npos);
  EXPECT_NE(a->text(), b->text());
}

TEST(InvokeKey, IsWrittenIntoTheScriptExactlyOnce) {
  const InvokeKey key = key_of(0x77);
  struct Case {
    std::string script;
    bool ok;
  };
  // Exactly one placeholder is accepted. With none the script would carry no key, and two are
  // refused rather than both filled in.
  const std::string p(invoke_key_placeholder);
  for (const Case& c : std::initializer_list<Case>{
           {"const KEY = '" + p + "';", true},
           {"no placeholder here", false},
           {p + p, false},
           {"'" + p + "' + '" + p + "'", false},
       }) {
    auto keyed = script_with_invoke_key(c.script, key);
    ASSERT_EQ(keyed.has_value(), c.ok) << c.script;
    if (c.ok) {
      EXPECT_EQ(*keyed, "const KEY = '" + std::string(key.text()) + "';");
    }
  }
}

TEST(InvokeKey, ThePageSideInterfaceCarriesOnePlaceholder) {
  const InvokeKey key = key_of(0x42);
  auto keyed = script_with_invoke_key(shell_interface_script(), key);
  ASSERT_TRUE(keyed) << keyed.error();
  EXPECT_EQ(keyed->find(invoke_key_placeholder), std::string::npos);
  // Searching again from the next position shows that the key stands in the finished script once.
  const std::size_t at = keyed->find(key.text());
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(keyed->find(key.text(), at + 1), std::string::npos);
}

}  // namespace
}  // namespace tovel::framework
