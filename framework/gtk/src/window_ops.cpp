/*
 * Operations on the toplevel window, each a small lambda run through change_window: at once on the
 * main thread, queued from any other. Success means the request was made, not that the window has
 * changed, since the window manager acts on it later. window_set_size and window_center share the
 * record's requested_size for that reason.
 */
#include <gtk/gtk.h>

#include <utility>

#include "window_call.h"

namespace tovel::framework {

using detail::change_window;
using detail::WindowRecord;

Result<void> window_show(const WebviewWindow& window) {
  return change_window(window, [](WindowRecord& r) { gtk_widget_show(GTK_WIDGET(r.window)); });
}

Result<void> window_set_focus(const WebviewWindow& window) {
  return change_window(window, [](WindowRecord& r) { gtk_window_present(r.window); });
}

Result<void> window_set_size(const WebviewWindow& window, Size size) {
  // Each side is raised to at least 1, so a request for 0 by 600 becomes 1 by 600. The size is
  // remembered for a window_center that follows before it takes effect.
  return change_window(window, [size](WindowRecord& r) {
    // The inner size is the content's: with client-side decorations GTK adds the frame itself.
    r.requested_size = Size{std::max(1, size.width), std::max(1, size.height)};
    gtk_window_resize(r.window, r.requested_size->width, r.requested_size->height);
  });
}

Result<void> window_center(const WebviewWindow& window) {
  return change_window(window, [](WindowRecord& r) {
    // Null until the window is realized.
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(r.window));
    if (gdk == nullptr) {
      // Not on screen yet: let the window appear centred.
      gtk_window_set_position(r.window, GTK_WIN_POS_CENTER);
      return;
    }
    GdkMonitor* monitor =
        gdk_display_get_monitor_at_window(gtk_widget_get_display(GTK_WIDGET(r.window)), gdk);
    GdkRectangle area;
    // The work area leaves out panels and docks, and its origin need not be 0.
    gdk_monitor_get_workarea(monitor, &area);
    int width = 0;
    int height = 0;
    // Gives the current size, which can still be the one before a pending resize.
    gtk_window_get_size(r.window, &width, &height);
    // Centred as it is about to be: a size just asked for has not reached the window yet.
    if (auto requested = std::exchange(r.requested_size, std::nullopt)) {
      width = requested->width;
      height = requested->height;
    }
    // For a work area at 0,30 of 1920 by 1050 and a window of 800 by 600, the position is 560,255.
    gtk_window_move(r.window, area.x + (area.width - width) / 2,
                    area.y + (area.height - height) / 2);
  });
}

Result<void> window_maximize(const WebviewWindow& window) {
  return change_window(window, [](WindowRecord& r) { gtk_window_maximize(r.window); });
}

Result<void> window_unmaximize(const WebviewWindow& window) {
  return change_window(window, [](WindowRecord& r) { gtk_window_unmaximize(r.window); });
}

Result<void> window_set_fullscreen(const WebviewWindow& window, bool fullscreen) {
  return change_window(window, [fullscreen](WindowRecord& r) {
    if (fullscreen) {
      gtk_window_fullscreen(r.window);
    } else {
      gtk_window_unfullscreen(r.window);
    }
  });
}

Result<void> window_set_decorations(const WebviewWindow& window, bool decorations) {
  return change_window(
      window, [decorations](WindowRecord& r) { gtk_window_set_decorated(r.window, decorations); });
}

Result<void> window_close(const WebviewWindow& window) {
  // Works like the user's close button, so the window goes through its normal close handling;
  // on_destroy follows only if it is really destroyed.
  return change_window(window, [](WindowRecord& r) { gtk_window_close(r.window); });
}

Result<void> add_window_event_listener(const WebviewWindow& window, WindowEventListener listener) {
  // From another thread the listener joins when the main loop gets to it, and misses events before
  // that.
  return change_window(window, [listener = std::move(listener)](WindowRecord& r) mutable {
    r.listeners.push_back(std::move(listener));
  });
}

}  // namespace tovel::framework
