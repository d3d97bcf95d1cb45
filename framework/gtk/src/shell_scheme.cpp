// The framework's own URI scheme: serves the context's built-in pages by exact path.
#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include "app_state.h"

namespace tovel::framework::detail {
namespace {

const char* mime_type_for(std::string_view path) {
  auto ends = [&](std::string_view suffix) { return path.ends_with(suffix); };
  if (ends(".html") || ends(".htm")) return "text/html";
  if (ends(".js") || ends(".mjs")) return "text/javascript";
  if (ends(".css")) return "text/css";
  if (ends(".json")) return "application/json";
  if (ends(".svg")) return "image/svg+xml";
  if (ends(".png")) return "image/png";
  return "application/octet-stream";
}

// The application whose pages the scheme serves. A web context keeps a scheme for its whole
// life, so the scheme is registered once and follows the application that runs now.
std::weak_ptr<App>& serving_app() {
  static std::weak_ptr<App> app;
  return app;
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  std::shared_ptr<App> app = serving_app().lock();
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::optional<std::vector<std::uint8_t>> page;
  if (app && app->context.assets && path != nullptr) page = app->context.assets->get(path);
  if (!page) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no built-in page %s",
                                path != nullptr ? path : "");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  auto size = static_cast<gint64>(page->size());
  auto* bytes = new std::vector<std::uint8_t>(std::move(*page));
  GBytes* body = g_bytes_new_with_free_func(
      bytes->data(), bytes->size(),
      [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, bytes);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  g_bytes_unref(body);
  webkit_uri_scheme_request_finish(request, stream, size, mime_type_for(path));
  g_object_unref(stream);
}

}  // namespace

void register_shell_scheme(WebKitWebContext* context, const std::shared_ptr<App>& app) {
  serving_app() = app;
  static bool registered = false;
  if (registered) return;
  registered = true;
  const std::string scheme(shell_scheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, nullptr, nullptr);
  // Secure, so that https pages may load built-in resources without mixed-content blocking and
  // built-in pages count as a secure context.
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), scheme.c_str());
}

}  // namespace tovel::framework::detail
