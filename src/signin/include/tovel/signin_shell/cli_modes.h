#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tovel::signin_shell {

// The executable doubles as a tiny command-line tool for the shared sign-in.
enum class CliMode { signin_state, signout };

// The mode the arguments (program name included) ask for, or none when start-up goes on.
// A flag counts only as a whole, exact argument; the state query wins when both are given,
// because it changes nothing.
[[nodiscard]] std::optional<CliMode> find_cli_mode(std::span<const std::string> args);

enum class OutputStream { standard_output, standard_error };

// What a mode prints (one whole line with its line feed), where, and how the process ends.
struct CliAnswer {
  OutputStream stream;
  std::string line;
  int exit_code;

  bool operator==(const CliAnswer&) const = default;
};

[[nodiscard]] CliAnswer signin_state_answer(bool signed_in);

// `outcome` is whether a record was removed, or the failure's word.
[[nodiscard]] CliAnswer signout_answer(const std::expected<bool, std::string>& outcome);

// Runs the mode against the secret store, the device directory and the site.
[[nodiscard]] CliAnswer run_cli_mode(CliMode mode);

// The first step of start-up: when the arguments ask for a mode, runs it, prints its line and
// ends the process; otherwise returns and changes nothing.
void exit_if_cli_mode(std::span<const std::string> args);

}  // namespace tovel::signin_shell
