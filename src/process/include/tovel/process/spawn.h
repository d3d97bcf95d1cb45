#pragma once

#include <sys/types.h>

#include <expected>
#include <string>
#include <vector>

#include <tovel/process/system_error.h>

namespace tovel::process {

// Where a child's standard output and standard error go. Its standard input is
// always inherited.
enum class ChildOutput {
  inherit,
  null_device,
};

struct Command {
  // A name without "/" is looked up in PATH at start; anything else is a path.
  std::string program;
  // The arguments after the program name (argv[1] onwards).
  std::vector<std::string> args;
  ChildOutput output = ChildOutput::null_device;
  // When set, an open file (O_PATH will do) that is started instead of looking `program` up, so
  // that what runs is the very file the caller checked; `program` is then only the child's
  // argv[0]. The child inherits this descriptor, so that a script's interpreter can read it.
  int program_fd = -1;
};

struct ExitStatus {
  bool exited = false;  // false: ended by a signal
  int code = 0;         // the exit code when `exited`, else the signal number

  [[nodiscard]] bool success() const { return exited && code == 0; }
};

// Starts `command` and returns at once. The child is collected in the background
// when it ends, so finished children never linger as zombies; no handle to it is
// kept. A program or argument holding a NUL byte cannot be passed to a process
// and fails with EINVAL.
[[nodiscard]] std::expected<pid_t, SystemError> spawn_process(const Command& command);

// Starts `command` and waits for it to end.
[[nodiscard]] std::expected<ExitStatus, SystemError> run_process_and_wait(const Command& command);

}  // namespace tovel::process
