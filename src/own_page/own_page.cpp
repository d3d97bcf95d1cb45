#include "own_page.h"

#include <tovel/build_settings.h>

#include "app_setup.h"

namespace tovel {

bool own_page_rule(const std::optional<url::Url>& shown, std::string_view window_label) {
  // Parsed at every evaluation: the rule keeps no state between calls.
  const auto panel = url::parse_url(build::panel_url);
  if (!shown || !panel) return false;
  if (shown->scheme() != "https") return false;
  if (shown->host() != panel->host()) return false;  // both absent counts as equal
  return window_label == main_window_label;
}

bool is_own_page(const framework::WebviewWindow& window) {
  auto shown = framework::webview_url(window);
  return own_page_rule(shown ? std::optional<url::Url>(*std::move(shown)) : std::nullopt,
                       window.label());
}

}  // namespace tovel
