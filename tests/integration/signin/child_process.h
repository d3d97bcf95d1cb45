#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace tovel::signin::testing {

// Where the child's standard error goes.
enum class ErrorStream { inherit, discard };

struct RunResult {
  int status;
  std::string output;
};

// A child process with a pipe to its standard input and one from its
// standard output. Ends the child on destruction so a failing test leaves
// nothing behind.
class ChildProcess {
 public:
  explicit ChildProcess(std::vector<std::string> argv,
                        ErrorStream error_stream = ErrorStream::inherit) {
    // A child that ends early must not kill the test through SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (error_stream == ErrorStream::discard) {
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> args;
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    close_stdin();
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      wait();
    }
    if (stdout_ >= 0) ::close(stdout_);
  }

  [[nodiscard]] bool started() const { return pid_ > 0; }

  // One line of the child's output without its line feed; empty at its end.
  std::string read_line() {
    std::string line;
    char c;
    while (::read(stdout_, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
  }

  // Everything the child writes until it closes its output.
  std::string read_all() {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(stdout_, buffer, sizeof buffer)) > 0) text.append(buffer, n);
    return text;
  }

  void write_stdin(std::string_view data) {
    while (!data.empty()) {
      const ssize_t n = ::write(stdin_, data.data(), data.size());
      if (n <= 0) return;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void close_stdin() {
    if (stdin_ >= 0) ::close(stdin_);
    stdin_ = -1;
  }

  // Ends the child and waits for it; its output stays readable.
  void terminate() {
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGTERM);
      wait();
    }
  }

  // The exit status, or -1 when the child did not exit normally.
  int wait() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  bool waited_ = false;
};

// Runs a program to its end, feeding it `input`, and returns its status and output.
inline RunResult run_program(std::vector<std::string> argv, std::string_view input = {},
                             ErrorStream error_stream = ErrorStream::inherit) {
  ChildProcess child(std::move(argv), error_stream);
  if (!child.started()) return {-1, {}};
  child.write_stdin(input);
  child.close_stdin();
  std::string output = child.read_all();
  return {child.wait(), std::move(output)};
}

}  // namespace tovel::signin::testing
