// A second process holding the device lock, the way another application holds it, for the
// tests that need the lock taken elsewhere.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "child_process.h"

#ifndef SIGNIN_LOCK_TOOL
#error "SIGNIN_LOCK_TOOL must name the helper binary"
#endif

namespace tovel::signin::testing {

// Takes the lock in `dir` and keeps it until release() or the end of the test.
class LockHolder {
 public:
  explicit LockHolder(const std::filesystem::path& dir)
      : child_({SIGNIN_LOCK_TOOL, "hold", dir.string()}) {}

  // Waits until the child reports that it holds the lock.
  [[nodiscard]] ::testing::AssertionResult held() {
    const std::string line = child_.read_line();
    if (line == "held") return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the lock tool said \"" << line << "\", not \"held\"";
  }

  // Lets the lock go and returns the child's exit status.
  int release() {
    child_.close_stdin();
    return child_.wait();
  }

 private:
  ChildProcess child_;
};

}  // namespace tovel::signin::testing
