#include "media_permissions.h"

#include <webkit2/webkit2.h>

#include <tovel/url/url.h>

namespace tovel {
namespace {

// What the handler judges a request by. The web view's own address moves to the next page as
// soon as a load the shell starts begins, while the page it replaces still runs, and may still
// ask, until the next one commits; judged by that address, a page on its way out would be
// granted what only the application host's pages may have. So the handler keeps the host of the
// document that was last committed, the one whose scripts can ask.
struct PermissionState {
  std::optional<std::string> allowed_host;
  std::optional<std::string> document_host;
};

std::optional<std::string> host_of(const char* uri) {
  if (uri == nullptr) return std::nullopt;
  auto page = url::parse_url(uri);
  if (!page) return std::nullopt;
  return url::url_host(*page);
}

void on_load_changed(WebKitWebView* webview, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  static_cast<PermissionState*>(data)->document_host = host_of(webkit_web_view_get_uri(webview));
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  static_cast<PermissionState*>(data)->document_host.reset();
}

// WebKit asks for the screen or a window with the same request type as for the camera and the
// microphone. The page sees only what the till's camera and microphone give, never the screen.
bool is_display_capture(WebKitPermissionRequest* request) {
  return WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) &&
         webkit_user_media_permission_is_for_display_device(
             WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request));
}

gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
  const auto& state = *static_cast<PermissionState*>(data);
  const GType type = G_OBJECT_TYPE(request);
  const bool wanted_kind = g_type_is_a(type, webkit_geolocation_permission_request_get_type()) ||
                           g_type_is_a(type, webkit_user_media_permission_request_get_type());
  if (wanted_kind && !is_display_capture(request) && state.allowed_host &&
      state.document_host == state.allowed_host) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  // Handled on every path, so the engine never falls back to its own handling.
  return TRUE;
}

}  // namespace

void enable_media_settings(WebKitWebView* webview) {
  WebKitSettings* settings = webkit_web_view_get_settings(webview);
  if (settings == nullptr) return;
  webkit_settings_set_enable_webrtc(settings, TRUE);
  webkit_settings_set_enable_media_stream(settings, TRUE);
}

void connect_permission_request(WebKitWebView* webview, std::optional<std::string> allowed_host) {
  auto* state = new PermissionState{.allowed_host = std::move(allowed_host), .document_host = {}};
  // Connected while the first load is on its way, nothing is committed yet; otherwise the page
  // shown is the committed one.
  if (!webkit_web_view_is_loading(webview)) {
    state->document_host = host_of(webkit_web_view_get_uri(webview));
  }
  // The three handlers go with the web view; the last one owns the state.
  g_signal_connect(webview, "load-changed", G_CALLBACK(on_load_changed), state);
  g_signal_connect(webview, "web-process-terminated", G_CALLBACK(on_web_process_terminated), state);
  g_signal_connect_data(
      webview, "permission-request", G_CALLBACK(on_permission_request), state,
      [](gpointer data, GClosure*) { delete static_cast<PermissionState*>(data); },
      GConnectFlags{});
}

}  // namespace tovel
