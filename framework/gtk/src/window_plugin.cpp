/*
 * Answers read-only questions a page asks about its own window. The handler first checks the
 * command against a fixed list, then finds the calling window by the label in the request, and
 * lets query read the value from GTK as JSON. A command outside the list gives no result at all,
 * which differs from the error given when the window is gone.
 */
#include "window_plugin.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include <tovel/framework/context_arg_texts.h>
#include <tovel/framework/window.h>

#include "app_state.h"

namespace tovel::framework::detail {

namespace {

// Each name here needs a branch in query, because the handler uses its result without checking it.
constexpr std::string_view queries[] = {"inner_size",    "outer_size",   "is_maximized",
                                        "is_fullscreen", "is_decorated", "is_visible",
                                        "is_focused",    "title",        "scale_factor"};

// Sizes are reported in device pixels, as a window manager sees them.
nlohmann::json size_json(int width, int height, int scale) {
  // At scale 2, a window of 800 by 600 is reported as 1600 by 1200.
  return {{"width", width * scale}, {"height", height * scale}};
}

std::optional<nlohmann::json> query(std::string_view command, WindowRecord& record) {
  GtkWindow* window = record.window;
  GtkWidget* widget = GTK_WIDGET(window);
  const int scale = gtk_widget_get_scale_factor(widget);
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  // An unrealized window has no GdkWindow; its state is then empty, so is_fullscreen answers
  // false.
  const GdkWindowState state =
      gdk_window != nullptr ? gdk_window_get_state(gdk_window) : GdkWindowState{};

  if (command == "inner_size") {
    // The content area is the web view's allocation.
    GtkAllocation content;
    gtk_widget_get_allocation(GTK_WIDGET(record.webview), &content);
    return size_json(content.width, content.height, scale);
  }
  if (command == "outer_size") {
    // The frame extents include the window manager's border and title bar; without a GdkWindow,
    // GTK's own size stands in.
    if (gdk_window != nullptr) {
      GdkRectangle frame;
      gdk_window_get_frame_extents(gdk_window, &frame);
      return size_json(frame.width, frame.height, scale);
    }
    int width = 0;
    int height = 0;
    gtk_window_get_size(window, &width, &height);
    return size_json(width, height, scale);
  }
  if (command == "is_maximized") return static_cast<bool>(gtk_window_is_maximized(window));
  if (command == "is_fullscreen") return (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  if (command == "is_decorated") return static_cast<bool>(gtk_window_get_decorated(window));
  if (command == "is_visible") return static_cast<bool>(gtk_widget_is_visible(widget));
  if (command == "is_focused") return static_cast<bool>(gtk_window_has_toplevel_focus(window));
  if (command == "title") {
    // GTK returns null when no title was set, and a std::string cannot be made from null.
    const char* title = gtk_window_get_title(window);
    return std::string(title != nullptr ? title : "");
  }
  if (command == "scale_factor") return static_cast<double>(scale);
  return std::nullopt;
}

}  // namespace

PluginHandler window_plugin(std::weak_ptr<App> weak) {
  // The handler holds the application weakly, so it does not keep it alive.
  return [weak = std::move(weak)](const PluginRequest& request) -> std::optional<InvokeResult> {
    if (std::ranges::find(queries, request.command) == std::end(queries)) return std::nullopt;
    std::shared_ptr<App> app = weak.lock();
    if (!app) return std::unexpected(std::string(calling_window_error_text));
    auto window = get_webview_window(AppHandle{app}, request.window_label);
    // A handle can outlive its window, and query uses the widget pointers unchecked, so both are
    // tested here.
    if (!window || !window->is_open() || window->record()->window == nullptr) {
      return std::unexpected(std::string(calling_window_error_text));
    }
    return invoke_response_json(*query(request.command, *window->record()));
  };
}

}  // namespace tovel::framework::detail
