/*
 * Runs the application from start to exit on the thread that calls run_app. That function fills
 * one shared App record, installs the page channel, lets the setup hook build windows and then
 * blocks in the GTK loop. An exit request from any thread is carried to the main thread, where
 * quit_event_loop stores the code that run_app returns. Once the loop is over, queued work is
 * cancelled before the windows are destroyed.
 */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>

#include <tovel/framework/main_thread.h>

#include "app_state.h"
#include "gobject_ptr.h"
#include "ipc_channel.h"

namespace tovel::framework {
namespace {

void set_default_window_icon(const WindowIcon& icon) {
  // Four bytes per pixel with no row padding: a 32 by 32 icon must hold exactly 4096 bytes,
  // otherwise no default icon is set. Widening first keeps the product from wrapping at 32 bits.
  if (icon.width == 0 || icon.height == 0 ||
      icon.rgba.size() != std::size_t{icon.width} * icon.height * 4) {
    return;
  }
  // The pixbuf keeps its own copy: the context's pixels must not be freed by GTK.
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  detail::GObjectPtr<GdkPixbuf> pixbuf(
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                static_cast<int>(icon.height), static_cast<int>(icon.width) * 4));
  g_bytes_unref(bytes);
  gtk_window_set_default_icon(pixbuf.get());
}

void destroy_all_windows(detail::App& app) {
  // Destroying a window runs its handlers, and removing a record needs windows_mutex, which is not
  // recursive. So the records are copied under the lock and the windows destroyed after it is
  // released; the copies also keep each record alive meanwhile.
  std::vector<std::shared_ptr<detail::WindowRecord>> open;
  {
    std::lock_guard lock(app.windows_mutex);
    for (auto& [label, record] : app.windows) open.push_back(record);
  }
  for (auto& record : open) {
    if (record->window != nullptr) gtk_widget_destroy(GTK_WIDGET(record->window));
  }
}

}  // namespace

namespace detail {

ManagedStates& managed_states(const AppHandle& app) { return app.app->states; }

void quit_event_loop(App& app, int code) {
  // The first request wins: exit code 3 followed by 0 still returns 3.
  if (app.quit_requested) return;
  app.quit_requested = true;
  app.exit_code = code;
  if (app.loop_running) gtk_main_quit();
}

}  // namespace detail

const AppContext& app_context(const AppHandle& app) { return app.app->context; }

const CommandHandler& command_handler(const AppHandle& app) { return app.app->command_handler; }

Result<int> run_app(AppContext context, CommandHandler handler, SetupHook setup) {
  detail::adopt_main_thread();
  if (!gtk_init_check(nullptr, nullptr)) {
    detail::end_main_thread_dispatch();
    return fail("failed to initialise GTK: cannot open the display");
  }
  auto app = std::make_shared<detail::App>();
  app->context = std::move(context);
  app->command_handler = std::move(handler);
  if (app->context.assets) app->context.assets->setup();
  set_default_window_icon(app->context.default_window_icon);
  detail::register_shell_scheme(webkit_web_context_get_default(), app);

  AppHandle handle{app};
  // Before any window exists, so that every web view carries the channel and the keyed
  // page-side interface.
  if (Result<void> channel = detail::install_ipc_channel(*app, handle); !channel) {
    detail::end_main_thread_dispatch();
    return std::unexpected(channel.error());
  }
  if (Result<void> ready = setup(handle); !ready) {
    detail::end_main_thread_dispatch();
    // The hook may have built windows before it failed.
    cleanup_before_exit(handle);
    return std::unexpected(ready.error());
  }
  setup = nullptr;  // the hook and what it captured are not needed any more

  if (!app->quit_requested) {
    app->loop_running = true;
    gtk_main();
    app->loop_running = false;
  }
  detail::end_main_thread_dispatch();
  cleanup_before_exit(handle);
  return app->exit_code;
}

Result<void> send_to_event_loop(const AppHandle& app, LoopMessage message) {
  auto deliver = [app, message] {
    std::visit([&](const ExitRequest& exit) { detail::quit_event_loop(*app.app, exit.code); },
               message);
  };
  if (is_main_thread()) {
    // Delivery in place bypasses the queue, so the ended loop has to be detected here.
    if (event_loop_ended()) return fail("event loop has ended");
    deliver();
    return {};
  }
  return post_to_main_thread(deliver);
}

void cleanup_before_exit(const AppHandle& app) {
  auto clean = [app] {
    if (app.app->cleaned_up) return;
    // Set before the windows go, so a nested call during their destruction returns at once.
    app.app->cleaned_up = true;
    destroy_all_windows(*app.app);
  };
  if (is_main_thread()) {
    clean();
  } else {
    // After the loop has ended, run_app has cleaned up already.
    (void)post_to_main_thread(clean);
  }
}

}  // namespace tovel::framework
