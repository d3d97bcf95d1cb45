// The own-page rule: some commands may only be called by the point-of-sale panel shown in the
// main window.
#pragma once

#include <optional>
#include <string_view>

#include <tovel/framework/window.h>
#include <tovel/url/url.h>

namespace tovel {

// The rule on what is known of the caller: the address its web view shows (none when there is
// no usable address) and the label of its window. True only for an https address on the host of
// the built-in panel address, in the window labelled "main"; the port, path, query and fragment
// do not matter.
[[nodiscard]] bool own_page_rule(const std::optional<url::Url>& shown, std::string_view window_label);

// The rule for a calling window; every problem (a closed window, an address that does not
// parse) gives false. Any thread.
[[nodiscard]] bool is_own_page(const framework::WebviewWindow& window);

}  // namespace tovel
