// The framework's own records of the application and its windows.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <tovel/framework/app.h>
#include <tovel/framework/app_context.h>
#include <tovel/framework/webview_hooks.h>
#include <tovel/framework/window.h>

namespace tovel::framework::detail {

struct WindowRecord {
  std::string label;
  std::weak_ptr<App> app;
  // False from the moment the window is destroyed; read on any thread.
  std::atomic<bool> open{true};
  // Main thread only. Owned by GTK: the toplevel holds the web view, and both go with the
  // window's destruction.
  GtkWindow* window = nullptr;
  WebKitWebView* webview = nullptr;
  WebKitUserContentManager* content_manager = nullptr;
  std::vector<WindowEventListener> listeners;
  // Main thread only. The size window_set_size last asked for, until window_center uses it:
  // GTK applies a resize later, so the window's own size is the old one right after the ask.
  std::optional<Size> requested_size;
};

struct App {
  AppContext context;
  CommandHandler command_handler;
  ManagedStates states;

  // Guards `windows`, which other threads read through get_webview_window. Windows are only
  // added and removed on the main thread.
  mutable std::mutex windows_mutex;
  std::map<std::string, std::shared_ptr<WindowRecord>, std::less<>> windows;

  // Main thread only.
  std::vector<WebviewCreatedHook> webview_hooks;
  bool loop_running = false;
  bool quit_requested = false;
  bool cleaned_up = false;
  int exit_code = 0;
};

// Ends the event loop with this exit code (main thread). Before the loop runs, the request is
// kept and the loop is not entered.
void quit_event_loop(App& app, int code);

// Tells the main-thread dispatcher that this thread runs the loop, and that the loop has ended
// (every queued operation is then cancelled).
void adopt_main_thread();
void end_main_thread_dispatch();

// Registers the built-in page scheme on the web context (main thread, before any web view).
void register_shell_scheme(WebKitWebContext* context, const std::shared_ptr<App>& app);

}  // namespace tovel::framework::detail
