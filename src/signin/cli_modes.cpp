#include "tovel/signin_shell/cli_modes.h"

#include <algorithm>

namespace tovel::signin_shell {
namespace {

constexpr std::string_view signout_flag = "--tovel-signout";
constexpr std::string_view signin_state_flag = "--tovel-signin-state";

bool has_argument(std::span<const std::string> args, std::string_view flag) {
  return std::ranges::any_of(args, [flag](const std::string& arg) { return arg == flag; });
}

}  // namespace

std::optional<CliMode> find_cli_mode(std::span<const std::string> args) {
  if (has_argument(args, signin_state_flag)) return CliMode::signin_state;
  if (has_argument(args, signout_flag)) return CliMode::signout;
  return std::nullopt;
}

CliAnswer signin_state_answer(bool signed_in) {
  return {OutputStream::standard_output,
          std::string("shared sign-in: ") + (signed_in ? "signed in" : "signed out") + "\n", 0};
}

CliAnswer signout_answer(const std::expected<bool, std::string>& outcome) {
  if (outcome) {
    return {OutputStream::standard_output,
            std::string("shared sign-in: signed out (") +
                (*outcome ? "record removed" : "no record") + ")\n",
            0};
  }
  return {OutputStream::standard_error,
          "shared sign-in: sign-out failed (" + outcome.error() + ")\n", 2};
}

}  // namespace tovel::signin_shell
