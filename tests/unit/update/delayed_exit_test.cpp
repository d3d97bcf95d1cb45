#include "tovel/update/delayed_exit.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace tovel::update {
namespace {

using namespace std::chrono_literals;

// What the exit thread did, in order, with the time of each step.
class ExitRecorder {
 public:
  ExitHooks hooks(bool delivered) {
    return ExitHooks{
        .post_exit_request =
            [this, delivered] {
              record("post");
              return delivered;
            },
        .cleanup_before_exit = [this] { record("cleanup"); },
        .exit_process = [this] { record("exit"); },
    };
  }
  // Waits until `count` steps are recorded (bounded) and gives all of them.
  std::vector<std::string> wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 10s, [&] { return steps_.size() >= count; });
    return steps_;
  }
  std::chrono::steady_clock::time_point first_step_at() {
    std::lock_guard lock(mutex_);
    return first_at_;
  }

 private:
  void record(const char* step) {
    std::lock_guard lock(mutex_);
    if (steps_.empty()) first_at_ = std::chrono::steady_clock::now();
    steps_.push_back(step);
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> steps_;
  std::chrono::steady_clock::time_point first_at_;
};

TEST(DelayedExit, PostsTheExitRequestAfterTheDelay) {
  // Shared with the detached thread, which may outlive a failed wait.
  static ExitRecorder recorder;
  const auto started = std::chrono::steady_clock::now();
  start_delayed_exit(recorder.hooks(true));
  EXPECT_EQ(recorder.wait_for(1), std::vector<std::string>{"post"});
  EXPECT_GE(recorder.first_step_at() - started, 900ms);
}

TEST(DelayedExit, CleansUpAndEndsItselfWhenTheEventLoopIsGone) {
  static ExitRecorder recorder;
  start_delayed_exit(recorder.hooks(false));
  EXPECT_EQ(recorder.wait_for(3), (std::vector<std::string>{"post", "cleanup", "exit"}));
}

}  // namespace
}  // namespace tovel::update
