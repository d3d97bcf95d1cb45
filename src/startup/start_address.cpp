/*
 * Picks the main window's start address, falling back to the built-in one whenever a check on the
 * argument fails.
 */
#include "tovel/startup/start_address.h"

#include <tovel/build_settings.h>
#include <tovel/text/utf8.h>
#include <tovel/url/url.h>

namespace tovel {

std::string_view builtin_panel_address() { return build::panel_url; }

std::string choose_start_address(std::span<const std::string> args) {
  const std::string builtin(builtin_panel_address());
  if (args.size() < 2 || !text::is_valid_utf8(args[1])) return builtin;
  const std::string& given = args[1];
  auto given_url = url::parse_url(given);
  auto builtin_url = url::parse_url(builtin);
  if (!given_url || !builtin_url) return builtin;
  if (given_url->scheme() != "https") return builtin;
  std::optional<std::string> host = url::url_host(*given_url);
  // Only the hosts are compared, so another path or query on the same host is accepted.
  if (!host || host != url::url_host(*builtin_url)) return builtin;
  return given;
}

}  // namespace tovel
