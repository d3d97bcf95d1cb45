// The own-page rule: some commands may only be called by the point-of-sale panel shown in the
// main window.
#pragma once

#include <optional>
#include <string_view>

#include <tovel/framework/invoke_fwd.h>
#include <tovel/url/url.h>

namespace tovel {

// The label of the window that shows the point-of-sale panel: the setup hook builds it, and the
// rule below accepts calls from it alone.
inline constexpr std::string_view main_window_label = "main";

// The rule on what is known of the caller: the address of the document that sent the call
// (none when there is no usable address) and the label of its window. True only for an https
// address on the host of the built-in panel address, in the window labelled "main"; the port,
// path, query and fragment do not matter.
[[nodiscard]] bool own_page_rule(const std::optional<url::Url>& caller,
                                 std::string_view window_label);

// The rule for a call, judged by the sender the channel admitted it from, never by what its web
// view shows when the command gets to ask: a page that navigates the window to the panel right
// after its call is still the page that called. Every problem (no window, no sender address)
// gives false. Any thread.
[[nodiscard]] bool is_own_page(const framework::Invoke& call);

}  // namespace tovel
