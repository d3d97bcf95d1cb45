#include "tovel/signin_shell/cli_modes.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tovel::signin_shell {
namespace {

struct FlagCase {
  const char* name;
  std::vector<std::string> args;
  std::optional<CliMode> mode;
};

void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class FindCliMode : public testing::TestWithParam<FlagCase> {};

TEST_P(FindCliMode, MatchesWholeExactArguments) {
  EXPECT_EQ(find_cli_mode(GetParam().args), GetParam().mode);
}

const std::string prog = "tovel-pos";
const std::string address = "https://app.tovel.example/app/pos";

INSTANTIATE_TEST_SUITE_P(
    Table, FindCliMode,
    testing::Values(
        FlagCase{"NoArguments", {prog}, std::nullopt},
        FlagCase{"AddressOnly", {prog, address}, std::nullopt},
        FlagCase{"Signout", {prog, "--tovel-signout"}, CliMode::signout},
        FlagCase{"State", {prog, "--tovel-signin-state"}, CliMode::signin_state},
        FlagCase{"StateWinsAfter",
                 {prog, "--tovel-signout", "--tovel-signin-state"},
                 CliMode::signin_state},
        FlagCase{"StateWinsBefore",
                 {prog, "--tovel-signin-state", "--tovel-signout"},
                 CliMode::signin_state},
        FlagCase{"Twice", {prog, "--tovel-signout", "--tovel-signout"}, CliMode::signout},
        FlagCase{"AfterAddress", {prog, address, "x", "--tovel-signout"}, CliMode::signout},
        FlagCase{"ProgramNameCounts", {"--tovel-signout"}, CliMode::signout},
        FlagCase{"WithValue", {prog, "--tovel-signout=1"}, std::nullopt},
        FlagCase{"StateWithValue", {prog, "--tovel-signin-state=yes"}, std::nullopt},
        FlagCase{"Capitals", {prog, "--TOVEL-SIGNOUT"}, std::nullopt},
        FlagCase{"CutShort", {prog, "--tovel-signou"}, std::nullopt},
        FlagCase{"StatePrefixOnly", {prog, "--tovel-signin"}, std::nullopt},
        FlagCase{"TrailingBlank", {prog, "--tovel-signout "}, std::nullopt},
        FlagCase{"SingleDash", {prog, "-tovel-signout"}, std::nullopt}),
    [](const testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

// Sign-out everywhere itself never refuses, so these rows of the answer table cannot be reached
// through the real binary; everything else is checked end to end.
TEST(SignoutAnswer, FailuresGoToStandardErrorWithExitCodeTwo) {
  for (const std::string word : {"refused", "bad-reply"}) {
    EXPECT_EQ(signout_answer(std::unexpected(word)),
              (CliAnswer{OutputStream::standard_error,
                         "shared sign-in: sign-out failed (" + word + ")\n", 2}));
  }
}

}  // namespace
}  // namespace tovel::signin_shell
