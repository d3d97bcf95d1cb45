#pragma once

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "test_support.h"

namespace tovel::speech::testing_support {

using namespace tovel::testing_support;

// One start of the recording spd-say.
struct Start {
  std::array<std::string, 3> streams;  // where fds 0, 1 and 2 pointed
  std::vector<std::string> args;       // argv[1] onwards
};

[[nodiscard]] std::vector<Start> read_starts(const std::string& log);

// Waits until the log holds at least `count` starts, up to `limit`.
[[nodiscard]] std::vector<Start> wait_for_starts(const std::string& log, std::size_t count,
                                                 std::chrono::seconds limit);

}  // namespace tovel::speech::testing_support
