#pragma once

#include <string_view>

namespace tovel::signin_shell {

// Writes "[tovel-signin] " + message + "\n" to standard error as one write, so that lines from
// the watcher thread, the blocking pool and the main thread never interleave. Callers pass fixed
// texts and failure words only: tokens, tickets and user ids never reach a log line.
void signin_log(std::string_view message);

}  // namespace tovel::signin_shell
