#include "tovel/startup/boot_language.h"

#include <gtest/gtest.h>

#include "env_table.h"

namespace tovel {
namespace {

struct BootCase {
  std::map<std::string, std::string> vars;
  std::string language;
};

void PrintTo(const BootCase& c, std::ostream* os) {
  for (const auto& [name, value] : c.vars) *os << name << "=\"" << value << "\" ";
}

class BootLanguageTable : public testing::TestWithParam<BootCase> {};

TEST_P(BootLanguageTable, TakesTheFirstTwoLetterPrefix) {
  EXPECT_EQ(boot_language(test::env_of(GetParam().vars)), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, BootLanguageTable,
    testing::Values(
        BootCase{{{"LANG", "fa_IR.UTF-8"}}, "fa"},
        BootCase{{{"LC_ALL", "C"}, {"LANG", "de_DE"}}, "de"},
        BootCase{{{"LC_ALL", "EN@euro"}}, "en"}, BootCase{{{"LC_MESSAGES", "pt-BR"}}, "pt"},
        BootCase{{{"LANG", "POSIX"}}, ""},
        BootCase{{{"LC_ALL", "fas_IR"}, {"LANG", "fa_IR"}}, "fa"},
        BootCase{{{"LC_ALL", "fas_IR"}}, ""}, BootCase{{{"LANG", ""}}, ""}, BootCase{{}, ""},
        // LANGUAGE picks only the title.
        BootCase{{{"LANGUAGE", "fa"}, {"LANG", "C"}}, ""},
        // Full Unicode lower-casing: the Kelvin sign lower-cases to one byte, so "\u212AA" becomes
        // "ka"; a two-letter Greek prefix stays two letters but four bytes, so it is not taken.
        BootCase{{{"LC_ALL", "\u212AA_X"}}, "ka"},
        BootCase{{{"LC_ALL", "\u0395\u039B_GR"}, {"LANG", "el_GR"}}, "el"}));

}  // namespace
}  // namespace tovel
