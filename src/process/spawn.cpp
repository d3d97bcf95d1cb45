#include "tovel/process/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

extern char** environ;

namespace tovel::process {
namespace {

// posix_spawn's attribute and file-action objects, released on every path.
class SpawnSetup {
 public:
  SpawnSetup() {
    attr_ok_ = ::posix_spawnattr_init(&attr_) == 0;
    actions_ok_ = ::posix_spawn_file_actions_init(&actions_) == 0;
  }
  ~SpawnSetup() {
    if (actions_ok_) ::posix_spawn_file_actions_destroy(&actions_);
    if (attr_ok_) ::posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // The child starts with no blocked signals and SIGPIPE at its default, whatever
  // the event loop or a worker thread had set for itself.
  int prepare(ChildOutput output) {
    if (!attr_ok_ || !actions_ok_) return ENOMEM;
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    if (int e = ::posix_spawnattr_setsigmask(&attr_, &none)) return e;
    if (int e = ::posix_spawnattr_setsigdefault(&attr_, &defaults)) return e;
    if (int e =
            ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF)) {
      return e;
    }
    if (output == ChildOutput::null_device) {
      if (int e = ::posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null",
                                                     O_WRONLY, 0)) {
        return e;
      }
      if (int e = ::posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO)) {
        return e;
      }
    }
    return 0;
  }

  // Keeps `fd` open in the child across the exec: a dup2 onto itself clears close-on-exec.
  int inherit(int fd) { return ::posix_spawn_file_actions_adddup2(&actions_, fd, fd); }

  const posix_spawnattr_t* attr() const { return &attr_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attr_{};
  posix_spawn_file_actions_t actions_{};
  bool attr_ok_ = false;
  bool actions_ok_ = false;
};

bool holds_nul(const std::string& text) { return text.find('\0') != std::string::npos; }

std::expected<pid_t, SystemError> start(const Command& command) {
  if (holds_nul(command.program)) return std::unexpected(SystemError{EINVAL});
  std::vector<char*> argv;
  argv.reserve(command.args.size() + 2);
  argv.push_back(const_cast<char*>(command.program.c_str()));
  for (const auto& arg : command.args) {
    if (holds_nul(arg)) return std::unexpected(SystemError{EINVAL});
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);

  SpawnSetup setup;
  if (int e = setup.prepare(command.output)) return std::unexpected(SystemError{e});
  std::string program = command.program;
  if (command.program_fd >= 0) {
    if (int e = setup.inherit(command.program_fd)) return std::unexpected(SystemError{e});
    program = "/proc/self/fd/" + std::to_string(command.program_fd);
  }
  const bool search_path = program.find('/') == std::string::npos;
  pid_t pid = -1;
  const int e = search_path ? ::posix_spawnp(&pid, program.c_str(), setup.actions(), setup.attr(),
                                             argv.data(), environ)
                            : ::posix_spawn(&pid, program.c_str(), setup.actions(), setup.attr(),
                                            argv.data(), environ);
  if (e != 0) return std::unexpected(SystemError{e});
  return pid;
}

std::expected<ExitStatus, SystemError> wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::unexpected(SystemError{errno});
  }
  if (WIFEXITED(status)) return ExitStatus{true, WEXITSTATUS(status)};
  return ExitStatus{false, WTERMSIG(status)};
}

}  // namespace

std::expected<pid_t, SystemError> spawn_process(const Command& command) {
  auto pid = start(command);
  if (!pid) return pid;
  try {
    std::thread([child = *pid] { (void)wait_for(child); }).detach();
  } catch (const std::system_error&) {
    // No thread for collecting it: the child still runs, and at worst stays a
    // zombie until this process ends. The start itself succeeded.
  }
  return pid;
}

std::expected<ExitStatus, SystemError> run_process_and_wait(const Command& command) {
  auto pid = start(command);
  if (!pid) return std::unexpected(pid.error());
  return wait_for(*pid);
}

}  // namespace tovel::process
