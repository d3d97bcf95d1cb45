#include <unistd.h>

#include <cstdlib>

#include <tovel/signin/shared_record.h>
#include <tovel/signin/shared_signin.h>
#include <tovel/signin_shell/cli_modes.h>

#include "fd_write.h"

namespace tovel::signin_shell {

namespace lib = tovel::signin;

CliAnswer run_cli_mode(CliMode mode) {
  lib::SharedSignin handle = lib::make_shared_signin();
  if (mode == CliMode::signin_state) {
    // Only the store is read: a query must not wait for the lock or talk to the site, and a
    // store that cannot be read leaves nothing to sign in with.
    auto loaded = lib::load_shared_record(handle);
    return signin_state_answer(loaded && loaded->has_value());
  }
  auto removed = lib::sign_out_everywhere(handle);
  if (!removed) {
    return signout_answer(std::unexpected(std::string(lib::signin_failure_word(removed.error()))));
  }
  return signout_answer(*removed);
}

void exit_if_cli_mode(std::span<const std::string> args) {
  const std::optional<CliMode> mode = find_cli_mode(args);
  if (!mode) return;
  const CliAnswer answer = run_cli_mode(*mode);
  write_whole(answer.stream == OutputStream::standard_output ? STDOUT_FILENO : STDERR_FILENO,
              answer.line);
  std::exit(answer.exit_code);
}

}  // namespace tovel::signin_shell
