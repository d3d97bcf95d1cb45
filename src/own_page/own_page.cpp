#include "tovel/own_page/own_page.h"

#include <tovel/build_settings.h>
#include <tovel/framework/invoke.h>

namespace tovel {

bool own_page_rule(const std::optional<url::Url>& caller, std::string_view window_label) {
  // The built-in address is compiled in, so it parses the same every time: once is enough, and
  // the rule stays a pure function of its arguments.
  static const auto panel = url::parse_url(build::panel_url);
  if (!caller || !panel) return false;
  if (caller->scheme() != "https") return false;
  if (caller->host() != panel->host()) return false;  // both absent counts as equal
  return window_label == main_window_label;
}

bool is_own_page(const framework::Invoke& call) {
  // The window's label never changes, so the one taken at admission is the caller's.
  return call.window && own_page_rule(call.caller_page, call.window->label());
}

}  // namespace tovel
