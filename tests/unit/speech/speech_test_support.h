#pragma once

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace tovel::speech::testing_support {

// One start of the recording spd-say.
struct Start {
  std::array<std::string, 3> streams;  // where fds 0, 1 and 2 pointed
  std::vector<std::string> args;       // argv[1] onwards
};

[[nodiscard]] std::vector<Start> read_starts(const std::string& log);

// Where this process's fd points, as the recorder sees its own.
[[nodiscard]] std::string stream_target(int fd);

// Waits until this process has no child processes left (each one ended and
// collected), up to `limit`; false when some are still there.
[[nodiscard]] bool wait_for_no_children(std::chrono::seconds limit);

// Waits until the log holds at least `count` starts, up to `limit`.
[[nodiscard]] std::vector<Start> wait_for_starts(const std::string& log, std::size_t count,
                                                 std::chrono::seconds limit);

// A fresh directory below the test's temporary folder, removed with everything in
// it when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_value_ = false;
  std::string old_value_;
};

}  // namespace tovel::speech::testing_support
