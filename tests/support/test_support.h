#pragma once

#include <chrono>
#include <string>

// Helpers for unit tests that start programs, use temporary folders or change
// the environment.
namespace tovel::testing_support {

// Where this process's fd points (the target of /proc/self/fd/N).
[[nodiscard]] std::string stream_target(int fd);

// Waits until this process has no child processes left (each one ended and
// collected), up to `limit`; false when some are still there.
[[nodiscard]] bool wait_for_no_children(std::chrono::seconds limit);

// The whole content of a file ("" when it cannot be read).
[[nodiscard]] std::string read_file(const std::string& path);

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

}  // namespace tovel::testing_support
