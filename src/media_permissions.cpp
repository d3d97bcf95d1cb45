#include "media_permissions.h"

#include <tovel/url/url.h>
#include <webkit2/webkit2.h>

namespace tovel {
namespace {

bool page_is_on_host(WebKitWebView* webview, const std::optional<std::string>& allowed_host) {
  const char* uri = webkit_web_view_get_uri(webview);
  if (uri == nullptr || !allowed_host) return false;
  auto page = url::parse_url(uri);
  if (!page) return false;
  std::optional<std::string> host = url::url_host(*page);
  return host && *host == *allowed_host;
}

// WebKit asks for the screen or a window with the same request type as for the camera and the
// microphone. The page sees only what the till's camera and microphone give, never the screen.
bool is_display_capture(WebKitPermissionRequest* request) {
  return WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) &&
         webkit_user_media_permission_is_for_display_device(
             WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request));
}

gboolean on_permission_request(WebKitWebView* webview, WebKitPermissionRequest* request,
                               gpointer data) {
  const auto& allowed_host = *static_cast<std::optional<std::string>*>(data);
  const GType type = G_OBJECT_TYPE(request);
  const bool wanted_kind = g_type_is_a(type, webkit_geolocation_permission_request_get_type()) ||
                           g_type_is_a(type, webkit_user_media_permission_request_get_type());
  if (wanted_kind && !is_display_capture(request) && page_is_on_host(webview, allowed_host)) {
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
  g_signal_connect_data(
      webview, "permission-request", G_CALLBACK(on_permission_request),
      new std::optional<std::string>(std::move(allowed_host)),
      [](gpointer data, GClosure*) { delete static_cast<std::optional<std::string>*>(data); },
      GConnectFlags{});
}

}  // namespace tovel
