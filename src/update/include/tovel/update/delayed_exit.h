#pragma once

#include <chrono>
#include <functional>

namespace tovel::update {

// The pause between an installer's start and the application's exit, so the
// page's answer reaches it and the installer gets going first.
inline constexpr std::chrono::milliseconds exit_delay{900};

struct ExitHooks {
  // Posts the request to leave the event loop with exit code 0; false when the
  // event loop is gone and the request came back undelivered.
  std::function<bool()> post_exit_request;
  // The framework's clean-up before the process ends by itself.
  std::function<void()> cleanup_before_exit;
  // Ends the process with exit code 0; tests replace it.
  std::function<void()> exit_process = exit_process_now;

  static void exit_process_now();
};

// Starts a detached thread that sleeps exit_delay and then posts the exit request;
// when that comes back undelivered it cleans up and ends the process itself. If no
// thread can be made, the request is posted at once instead: the installer is
// already running and expects the application to go away.
void start_delayed_exit(ExitHooks hooks);

}  // namespace tovel::update
