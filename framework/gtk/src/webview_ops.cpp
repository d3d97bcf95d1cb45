/*
 * Operations on a window's web view, each passed as a lambda to the helpers that reach the main
 * thread. Changes go through change_window, which off the main thread reports only that the work
 * was queued; the address query goes through ask_window, which waits for the answer.
 */
#include <webkit2/webkit2.h>

#include "window_call.h"

namespace tovel::framework {

using detail::change_window;
using detail::WindowRecord;

// Called elsewhere, `fn` runs later, and is dropped unrun if the window has closed by then.
Result<void> with_native_webview(const WebviewWindow& window,
                                 std::move_only_function<void(WebKitWebView*)> fn) {
  return change_window(window, [fn = std::move(fn)](WindowRecord& r) mutable { fn(r.webview); });
}

Result<tovel::url::Url> webview_url(const WebviewWindow& window) {
  return detail::ask_window<tovel::url::Url>(
      window, [](WindowRecord& r) -> Result<tovel::url::Url> {
        const char* uri = webkit_web_view_get_uri(r.webview);
        if (uri == nullptr) return fail("webview_url: the web view has no address");
        auto parsed = tovel::url::parse_url(uri);
        if (!parsed) {
          return fail("webview_url: the address does not parse: " +
                      std::string(tovel::url::to_string(parsed.error())));
        }
        return *std::move(parsed);
      });
}

Result<void> navigate_webview(const WebviewWindow& window, const tovel::url::Url& url) {
  // The address is copied because the lambda may run after the caller's `url` is gone.
  return change_window(window, [href = std::string(url.href())](WindowRecord& r) {
    webkit_web_view_load_uri(r.webview, href.c_str());
  });
}

Result<void> clear_browsing_data(const WebviewWindow& window) {
  return change_window(window, [](WindowRecord& r) {
    // The data belongs to the web context, so windows that share the context lose theirs too. A
    // time span of 0 means data of any age, and without a callback the caller is not told when
    // clearing finishes.
    WebKitWebsiteDataManager* data =
        webkit_web_context_get_website_data_manager(webkit_web_view_get_context(r.webview));
    webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, nullptr, nullptr);
  });
}

}  // namespace tovel::framework
