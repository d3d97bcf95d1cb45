// The one primitive by which other threads reach GTK: work posted to the main loop.
#pragma once

#include <functional>
#include <future>
#include <type_traits>

#include <tovel/framework/error.h>

namespace tovel::framework {

// True on the thread that called run_app.
[[nodiscard]] bool is_main_thread();

// True once the event loop has ended; nothing posted runs after that.
[[nodiscard]] bool event_loop_ended();

// Queues `run` for the main thread and returns at once. When the loop has ended, or ends
// before the work is reached, `cancelled` runs instead (on whichever thread finds out) and
// the result is an error.
Result<void> post_to_main_thread(
    std::move_only_function<void()> run, std::move_only_function<void()> cancelled = [] {});

// Runs `work` on the main thread and returns its result: directly when called on the main
// thread (so the loop never waits on itself), otherwise posted and waited for. Fails with the
// loop's error text when the loop has ended before the work ran.
template <class F>
[[nodiscard]] auto call_on_main_thread(F work) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  if (is_main_thread()) return work();
  auto promise = std::make_shared<std::promise<R>>();
  std::future<R> answer = promise->get_future();
  auto posted = post_to_main_thread(
      [promise, work = std::move(work)]() mutable { promise->set_value(work()); },
      [promise] { promise->set_value(fail("event loop has ended")); });
  if (!posted) return std::unexpected(posted.error());
  return answer.get();
}

}  // namespace tovel::framework
