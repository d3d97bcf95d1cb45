#include "tovel/startup/window_title.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "env_table.h"

namespace tovel {
namespace {

// A null pointer marks a variable that is absent, as opposed to one set to an empty string.
constexpr const char* unset = nullptr;

struct TitleCase {
  const char* lc_all;
  const char* lc_messages;
  const char* lang;
  const char* language;
  bool persian;
};

void PrintTo(const TitleCase& c, std::ostream* os) {
  auto show = [](const char* v) { return v ? "\"" + std::string(v) + "\"" : std::string("-"); };
  *os << "LC_ALL=" << show(c.lc_all) << " LC_MESSAGES=" << show(c.lc_messages)
      << " LANG=" << show(c.lang) << " LANGUAGE=" << show(c.language);
}

class TitleTable : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleTable, PicksTitle) {
  const TitleCase& c = GetParam();
  std::map<std::string, std::string> vars;
  // A null field leaves the variable out of the table; an empty string is entered as an empty
  // value.
  if (c.lc_all) vars["LC_ALL"] = c.lc_all;
  if (c.lc_messages) vars["LC_MESSAGES"] = c.lc_messages;
  if (c.lang) vars["LANG"] = c.lang;
  if (c.language) vars["LANGUAGE"] = c.language;
  EXPECT_EQ(title_for_locale(test::env_of(vars)), c.persian ? persian_title : latin_title);
}

// The first non-blank value of LC_ALL, LC_MESSAGES and LANG is the locale. LANGUAGE overrides it
// with its first non-empty entry, so ":fa" picks fa, but not when the locale is unset, C or POSIX;
// lower-case c is not taken as C. The language code must match whole: prs and fas count as
// Persian, farsi does not.
INSTANTIATE_TEST_SUITE_P(
    Locales, TitleTable,
    testing::Values(
        TitleCase{unset, unset, "fa_IR.UTF-8", unset, true},
        TitleCase{unset, unset, "FA_IR", unset, true},
        TitleCase{unset, unset, "prs_AF", unset, true}, TitleCase{unset, unset, "pes", unset, true},
        TitleCase{unset, unset, "fas.UTF-8", unset, true},
        TitleCase{unset, unset, "en_US.UTF-8", "fa:en", true},
        TitleCase{unset, unset, "fa_IR.UTF-8", "en", false},
        TitleCase{unset, unset, "en_US", ":fa", true},
        TitleCase{unset, unset, "en_US", "fa_IR:en", true},
        TitleCase{unset, unset, "fa_IR", "  :  ", true},
        TitleCase{unset, unset, unset, "fa", false}, TitleCase{"", "", "", "fa", false},
        TitleCase{unset, unset, "C.UTF-8", "fa", false},
        TitleCase{unset, unset, "POSIX", "fa", false}, TitleCase{unset, unset, "C", "fa", false},
        TitleCase{unset, unset, "c", "fa", true}, TitleCase{"  ", unset, "fa_IR", unset, true},
        TitleCase{"\u3000\t", unset, "fa_IR", unset, true},  // Unicode white space is blank too
        TitleCase{"en_US", unset, "fa_IR", unset, false},
        TitleCase{unset, "fa_IR", "en_US", unset, true},
        TitleCase{unset, unset, "fa IR", unset, false},
        TitleCase{unset, unset, "farsi", unset, false},
        TitleCase{unset, unset, "persian", unset, false}));

// A value that is not UTF-8 counts as unset, so the next variable decides.
TEST(Title, ValueThatIsNotTextCountsAsUnset) {
  ::setenv("LC_ALL", "\xff\xfe", 1);
  ::setenv("LANG", "fa_IR", 1);
  ::unsetenv("LC_MESSAGES");
  ::setenv("LANGUAGE", "\xc3(", 1);
  EXPECT_FALSE(env_var("LC_ALL"));
  // LC_ALL is passed over and LANG decides. LANGUAGE is ignored as well, since \xc3 needs a
  // continuation byte and a bracket is none.
  EXPECT_EQ(title_for_locale(process_env()), persian_title);
  ::unsetenv("LC_ALL");
  ::unsetenv("LANG");
  ::unsetenv("LANGUAGE");
}

TEST(Title, PersianTitleIsTwentyOneBytesWithTheKasra) {
  // The mark U+0650 takes two of these bytes, so a title that lost it would have 19.
  EXPECT_EQ(persian_title.size(), 21u);
  EXPECT_NE(persian_title.find("\u0642\u0650"), std::string_view::npos);
}

}  // namespace
}  // namespace tovel
