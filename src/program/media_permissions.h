// The main web view's media settings and its answers to permission requests.
#pragma once

#include <optional>
#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace tovel {

// Turns on WebRTC and media streams.
void enable_media_settings(WebKitWebView* webview);

// From now on, location and camera or microphone requests are granted while the page in the
// web view's main frame, the one that asks, is on `allowed_host`; every other request, screen or
// window capture included, is refused. The user is never asked.
void connect_permission_request(WebKitWebView* webview, std::optional<std::string> allowed_host);

}  // namespace tovel
