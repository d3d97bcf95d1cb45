#include "tovel/framework/main_thread.h"

#include <glib.h>

#include <deque>
#include <mutex>
#include <thread>

#include "app_state.h"

namespace tovel::framework {
namespace {

struct Posted {
  std::move_only_function<void()> run;
  std::move_only_function<void()> cancelled;
};

// Work for the main thread waits in our own queue rather than as one GLib source each, so that
// the end of the loop can cancel everything still waiting; a waiting caller is then released
// with an error instead of waiting forever.
struct Dispatcher {
  std::mutex mutex;
  std::deque<Posted> queue;
  bool drain_scheduled = false;
  bool ended = false;
  std::thread::id main_thread;
};

Dispatcher& dispatcher() {
  static Dispatcher* instance = new Dispatcher();  // reached from threads that outlive main
  return *instance;
}

gboolean drain_queue(gpointer) {
  Dispatcher& d = dispatcher();
  for (;;) {
    Posted next;
    {
      std::lock_guard lock(d.mutex);
      if (d.queue.empty()) {
        d.drain_scheduled = false;
        return G_SOURCE_REMOVE;
      }
      next = std::move(d.queue.front());
      d.queue.pop_front();
    }
    next.run();
  }
}

}  // namespace

bool is_main_thread() {
  Dispatcher& d = dispatcher();
  std::lock_guard lock(d.mutex);
  return d.main_thread == std::this_thread::get_id();
}

bool event_loop_ended() {
  Dispatcher& d = dispatcher();
  std::lock_guard lock(d.mutex);
  return d.ended;
}

Result<void> post_to_main_thread(std::move_only_function<void()> run,
                                 std::move_only_function<void()> cancelled) {
  Dispatcher& d = dispatcher();
  std::unique_lock lock(d.mutex);
  if (d.ended) {
    lock.unlock();
    cancelled();
    return fail("event loop has ended");
  }
  d.queue.push_back(Posted{std::move(run), std::move(cancelled)});
  if (!d.drain_scheduled) {
    d.drain_scheduled = true;
    // An idle source attached by hand, not g_main_context_invoke: from a thread for which the
    // default context is the thread default, invoke runs the function on the calling thread
    // whenever the main thread does not hold the context (for example while the setup hook
    // runs), which would put GTK calls on a worker.
    GSource* source = g_idle_source_new();
    g_source_set_callback(source, drain_queue, nullptr, nullptr);
    g_source_attach(source, nullptr);
    g_source_unref(source);
  }
  return {};
}

namespace detail {

void adopt_main_thread() {
  Dispatcher& d = dispatcher();
  std::lock_guard lock(d.mutex);
  d.main_thread = std::this_thread::get_id();
  // A process runs one application; tests run several in turn, each with a fresh loop.
  d.ended = false;
}

void end_main_thread_dispatch() {
  Dispatcher& d = dispatcher();
  std::deque<Posted> left;
  {
    std::lock_guard lock(d.mutex);
    d.ended = true;
    left.swap(d.queue);
  }
  for (Posted& posted : left) posted.cancelled();
}

}  // namespace detail
}  // namespace tovel::framework
