#include "tovel/framework/runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <vector>

namespace tovel::framework {
namespace {

TEST(Runtime, DetachedTaskRunsOnAnotherThread) {
  std::promise<std::thread::id> ran;
  spawn_task([&] { ran.set_value(std::this_thread::get_id()); });
  EXPECT_TRUE(ran.get_future().get() != std::this_thread::get_id());
}

TEST(Runtime, BlockingTaskGivesItsResultOrItsFailure) {
  EXPECT_EQ(spawn_blocking_task([] { return 42; }).wait(), 42);
  auto failed = spawn_blocking_task([]() -> int { throw std::runtime_error("no network"); }).wait();
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().text.find("no network"), std::string::npos);
  EXPECT_TRUE(spawn_blocking_task([] {}).wait());
}

// Blocking work that waits on other blocking work must all run at once; a pool of fixed size
// would hang here once the tasks outnumber its threads.
TEST(Runtime, BlockingPoolGrowsForWorkThatWaitsOnEachOther) {
  constexpr int count = 64;
  std::latch all_running(count);
  std::vector<BlockingTask<int>> tasks;
  for (int i = 0; i < count; ++i) {
    tasks.push_back(spawn_blocking_task([&all_running, i] {
      all_running.arrive_and_wait();
      return i;
    }));
  }
  for (int i = 0; i < count; ++i) EXPECT_EQ(tasks[i].wait(), i);
}

// A detached task may await blocking work, as the sign-in commands do.
TEST(Runtime, TaskAwaitsBlockingWork) {
  std::promise<int> answer;
  spawn_task([&] { answer.set_value(spawn_blocking_task([] { return 7; }).wait().value_or(-1)); });
  EXPECT_EQ(answer.get_future().get(), 7);
}

}  // namespace
}  // namespace tovel::framework
