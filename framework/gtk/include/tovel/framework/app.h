// Running an application: the event loop, its command handler and setup hook, app-wide state
// and the exit request.
//
// Threads: run_app runs on the process's main thread, which becomes the GTK main thread for
// the rest of the run. Every function here may be called from any thread unless it says
// otherwise; work that needs GTK is forwarded to the main thread (main_thread.h).
#pragma once

#include <functional>
#include <memory>
#include <variant>

#include <tovel/framework/error.h>
#include <tovel/framework/invoke_fwd.h>
#include <tovel/framework/managed_state.h>

namespace tovel::framework {

// The application's compiled-in description (app_context.h); run_app takes it over.
struct AppContext;

namespace detail {
struct App;
}  // namespace detail

// A copyable reference to the running application. Copies stay usable on any thread, also
// after the event loop has ended (operations then fail with an error text).
struct AppHandle {
  std::shared_ptr<detail::App> app;
};

namespace detail {
ManagedStates& managed_states(const AppHandle& app);
}  // namespace detail

// The application's one command handler: takes ownership of a call and returns true when it
// handles the command's name (whatever the command's outcome), false when it does not, in
// which case the caller answers the page with the not-found text. The IPC channel calls it on
// the main thread; see command_handler(). An empty handler handles no command.
using CommandHandler = std::function<bool(Invoke&&)>;

// Called once on the main thread when the application is ready and before any window exists.
// An error ends run_app with that error.
using SetupHook = std::move_only_function<Result<void>(AppHandle)>;

// Builds the application from the context and runs the event loop on this thread until the
// application exits. Returns the exit code (0 when the last window closed, or the code of an
// exit request), or an error when the framework could not start (no display, a failing setup
// hook).
[[nodiscard]] Result<int> run_app(AppContext context, CommandHandler handler, SetupHook setup);

// The context that run_app was given; valid as long as the handle.
[[nodiscard]] const AppContext& app_context(const AppHandle& app);

// The handler that run_app was given; the IPC channel calls it for every call that passed the
// access check.
[[nodiscard]] const CommandHandler& command_handler(const AppHandle& app);

// One app-wide state object per type. Registering a type a second time keeps the first object
// and returns false.
template <class T>
bool register_managed_state(const AppHandle& app, T value) {
  return detail::managed_states(app).add<T>(std::move(value));
}

// The registered object of this type, or nullptr. The object lives as long as the application;
// it guards its own contents against concurrent use.
template <class T>
[[nodiscard]] T* managed_state(const AppHandle& app) {
  return detail::managed_states(app).find<T>();
}

// Messages to the event loop.
struct ExitRequest {
  int code = 0;
};
using LoopMessage = std::variant<ExitRequest>;

// Hands the message to the event loop. Fails when the loop has ended already; the caller may
// then clean up and end the process itself.
[[nodiscard]] Result<void> send_to_event_loop(const AppHandle& app, LoopMessage message);

// Closes every window and releases the web views, without the exit that closing the last
// window would otherwise cause. run_app does this itself when the loop ends; calling it again
// does nothing.
void cleanup_before_exit(const AppHandle& app);

}  // namespace tovel::framework
