// Extension points for the IPC channel, which needs to reach into each web view.
//
// Everything here runs on, and must be called from, the main thread.
#pragma once

#include <functional>
#include <optional>

#include <tovel/framework/window.h>

namespace tovel::framework {

// Called for every new web view, right after its user content manager exists and before the
// framework adds the context's global page scripts and the window's initialization scripts, and
// before the first load. This is where the channel registers its reply-capable script message
// handler and anything that must run before the global page scripts.
using WebviewCreatedHook = std::function<void(const WebviewWindow& window, WebKitWebView* webview,
                                              WebKitUserContentManager* content_manager)>;

// Hooks apply to web views created after they are added, so add them before the setup hook
// builds the first window.
void add_webview_created_hook(const AppHandle& app, WebviewCreatedHook hook);

// The window that holds a native web view; none for a web view the framework did not create or
// whose window is gone.
[[nodiscard]] std::optional<WebviewWindow> webview_window_for(WebKitWebView* webview);

// The per-window user content manager; nullptr when the window is gone.
[[nodiscard]] WebKitUserContentManager* user_content_manager(const WebviewWindow& window);

}  // namespace tovel::framework
