// Windows, each one GtkWindow holding one web view, found by their unique label.
//
// Threads: every function may be called on any thread. On the main thread it runs at once. On
// another thread, an operation that only changes something (show, resize, navigate, ...) is
// queued for the main loop and reports only whether it was accepted; an operation whose answer
// the caller needs (building a window, webview_url) waits for the main loop. An operation on a
// window that is gone, or after the event loop has ended, fails with an error text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tovel/framework/app.h>
#include <tovel/framework/error.h>
#include <tovel/framework/window_settings.h>
#include <tovel/url/url.h>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace tovel::framework {

namespace detail {
struct WindowRecord;
}

// A copyable handle of one window. It stays safe to hold after the window is gone.
class WebviewWindow {
 public:
  explicit WebviewWindow(std::shared_ptr<detail::WindowRecord> record)
      : record_(std::move(record)) {}

  [[nodiscard]] const std::string& label() const;
  [[nodiscard]] AppHandle app() const;
  // False once the window has been destroyed.
  [[nodiscard]] bool is_open() const;

  [[nodiscard]] const std::shared_ptr<detail::WindowRecord>& record() const { return record_; }
  friend bool operator==(const WebviewWindow& a, const WebviewWindow& b) {
    return a.record_ == b.record_;
  }

 private:
  std::shared_ptr<detail::WindowRecord> record_;
};

class WebviewWindowBuilder {
 public:
  WebviewWindowBuilder(AppHandle app, std::string label, WindowUrl url);

  WebviewWindowBuilder& title(std::string title);
  WebviewWindowBuilder& inner_size(int width, int height);
  WebviewWindowBuilder& min_inner_size(int width, int height);
  WebviewWindowBuilder& maximized(bool maximized);
  WebviewWindowBuilder& decorations(bool decorations);
  WebviewWindowBuilder& visible(bool visible);
  // A script for the main frame of every page of this window, at document start.
  WebviewWindowBuilder& add_initialization_script(std::string script);

  [[nodiscard]] const AppHandle& app() const { return app_; }
  [[nodiscard]] const WindowSettings& settings() const { return settings_; }
  [[nodiscard]] WindowSettings take_settings() && { return std::move(settings_); }

 private:
  AppHandle app_;
  WindowSettings settings_;
};

[[nodiscard]] WebviewWindowBuilder new_webview_window_builder(AppHandle app, std::string label,
                                                              WindowUrl url);

// Creates the window and its web view and starts the first load. Fails when the label is taken
// or the event loop has ended.
[[nodiscard]] Result<WebviewWindow> build_webview_window(WebviewWindowBuilder builder);
[[nodiscard]] Result<WebviewWindow> create_webview_window(const AppHandle& app,
                                                          WindowSettings settings);

// The open window with this label.
[[nodiscard]] std::optional<WebviewWindow> get_webview_window(const AppHandle& app,
                                                              std::string_view label);
// Every open window, in no particular order.
[[nodiscard]] std::vector<WebviewWindow> webview_windows(const AppHandle& app);

[[nodiscard]] Result<void> window_show(const WebviewWindow& window);
[[nodiscard]] Result<void> window_set_focus(const WebviewWindow& window);
// The inner (content) size in logical pixels; the window's minimum still applies.
[[nodiscard]] Result<void> window_set_size(const WebviewWindow& window, Size size);
[[nodiscard]] Result<void> window_center(const WebviewWindow& window);
[[nodiscard]] Result<void> window_maximize(const WebviewWindow& window);
[[nodiscard]] Result<void> window_unmaximize(const WebviewWindow& window);
[[nodiscard]] Result<void> window_set_fullscreen(const WebviewWindow& window, bool fullscreen);
[[nodiscard]] Result<void> window_set_decorations(const WebviewWindow& window, bool decorations);
[[nodiscard]] Result<void> window_close(const WebviewWindow& window);

// Runs `fn` with the window's native web view on the main thread.
[[nodiscard]] Result<void> with_native_webview(const WebviewWindow& window,
                                               std::move_only_function<void(WebKitWebView*)> fn);

// Calls `listener` on the main thread for every event of the window, until it is destroyed.
using WindowEventListener = std::function<void(const WindowEvent&)>;
[[nodiscard]] Result<void> add_window_event_listener(const WebviewWindow& window,
                                                     WindowEventListener listener);

// The web view's current address, parsed. Fails when the window is gone or the address does
// not parse (a web view that has loaded nothing yet has no address).
[[nodiscard]] Result<tovel::url::Url> webview_url(const WebviewWindow& window);
[[nodiscard]] Result<void> navigate_webview(const WebviewWindow& window,
                                            const tovel::url::Url& url);
// Removes every kind of website data the web view's session holds (cookies, storage, caches).
[[nodiscard]] Result<void> clear_browsing_data(const WebviewWindow& window);

}  // namespace tovel::framework
