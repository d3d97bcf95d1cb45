#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <tovel/url/url.h>

namespace tovel::windows {

// The two commands that open the site beside the main window; they share the
// check and differ only in their messages.
enum class AddressCommand {
  open_window,      // tovel_open_window
  open_app_window,  // tovel_open_app_window
};

// Accepts `address` only when it is an absolute https URL on exactly the host of
// the built-in panel address (hosts as the parser normalises them; port, path and
// the rest do not matter), and gives it back parsed. Sub-domains are refused: they
// may be served by someone else. Failures, in the order checked, are the
// command's "no panel address", "bad address" and "foreign host refused"
// (prefixed "tovel_open_window: " for tovel_open_window).
[[nodiscard]] std::expected<url::Url, std::string> check_window_address(AddressCommand command,
                                                                        std::string_view address);

// The same against another panel address; for the check's own tests.
[[nodiscard]] std::expected<url::Url, std::string> check_window_address(
    AddressCommand command, std::string_view address, std::string_view panel_address);

}  // namespace tovel::windows
