#include "tovel/update/delayed_exit.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace tovel::update {
namespace {

void request_exit(const ExitHooks& hooks) {
  if (hooks.post_exit_request && hooks.post_exit_request()) return;
  if (hooks.cleanup_before_exit) hooks.cleanup_before_exit();
  if (hooks.exit_process) hooks.exit_process();
}

}  // namespace

void ExitHooks::exit_process_now() {
  // The event loop is gone and other threads may still run: skip the static
  // destructors, but do not lose buffered output.
  std::fflush(nullptr);
  std::_Exit(0);
}

void start_delayed_exit(ExitHooks hooks) {
  try {
    std::thread([hooks] {
      std::this_thread::sleep_for(exit_delay);
      request_exit(hooks);
    }).detach();
  } catch (const std::system_error&) {
    request_exit(hooks);
  }
}

}  // namespace tovel::update
