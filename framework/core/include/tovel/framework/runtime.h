// The task runtime: a fixed pool for detached tasks and a growing pool for blocking work.
//
// Both pools start on first use and live until the process ends; their threads are never
// joined, so a task still running at exit simply ends with the process.
#pragma once

#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>

#include <tovel/framework/error.h>

namespace tovel::framework {

// Runs the task on one of a fixed number of worker threads (as many as the machine has cores)
// and returns at once. The task answers whoever waits for it by itself.
void spawn_task(std::move_only_function<void()> task);

namespace detail {
void run_blocking(std::move_only_function<void()> job);
}

// The awaitable result of spawn_blocking_task.
template <class T>
class BlockingTask {
 public:
  explicit BlockingTask(std::future<T> future) : future_(std::move(future)) {}

  // Blocks until the closure has ended. Fails when the closure threw instead of returning, so a
  // caller can tell a result from a task that did not come to an end.
  [[nodiscard]] Result<T> wait() {
    try {
      if constexpr (std::is_void_v<T>) {
        future_.get();
        return {};
      } else {
        return future_.get();
      }
    } catch (const std::exception& e) {
      return fail(std::string("blocking task failed: ") + e.what());
    } catch (...) {
      return fail("blocking task failed");
    }
  }

 private:
  std::future<T> future_;
};

// Runs the closure on the pool for blocking work, which grows a thread whenever no idle one is
// free, so blocking calls (HTTPS, the secret store) never starve the fixed worker pool.
template <class F>
[[nodiscard]] BlockingTask<std::invoke_result_t<F>> spawn_blocking_task(F closure) {
  using T = std::invoke_result_t<F>;
  std::packaged_task<T()> task(std::move(closure));
  std::future<T> future = task.get_future();
  detail::run_blocking([task = std::move(task)]() mutable { task(); });
  return BlockingTask<T>(std::move(future));
}

}  // namespace tovel::framework
