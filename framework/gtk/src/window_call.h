// How every window operation reaches its window: on the main thread at once, from elsewhere
// queued for the main loop; a window that is gone fails in both cases.
#pragma once

#include <tovel/framework/main_thread.h>

#include "app_state.h"

namespace tovel::framework::detail {

inline Error window_gone(const WindowRecord& record) {
  return Error{"window \"" + record.label + "\" is closed"};
}

// For operations that only change something: a caller on another thread learns only whether
// the operation was accepted, so it never waits for a loop that may be waiting for it.
template <class F>
Result<void> change_window(const WebviewWindow& window, F change) {
  std::shared_ptr<WindowRecord> record = window.record();
  if (!record->open) return std::unexpected(window_gone(*record));
  if (is_main_thread()) {
    if (event_loop_ended()) return fail("event loop has ended");
    change(*record);
    return {};
  }
  return post_to_main_thread([record, change = std::move(change)]() mutable {
    if (record->open) change(*record);
  });
}

// For operations whose answer the caller needs: waits for the main loop when called elsewhere.
template <class R, class F>
Result<R> ask_window(const WebviewWindow& window, F question) {
  std::shared_ptr<WindowRecord> record = window.record();
  return call_on_main_thread([record, question = std::move(question)]() mutable -> Result<R> {
    if (!record->open) return std::unexpected(window_gone(*record));
    return question(*record);
  });
}

}  // namespace tovel::framework::detail
