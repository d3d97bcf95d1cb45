#pragma once

#include <string>
#include <string_view>

#include <tovel/build_settings.h>

namespace tovel::signin {

// Every byte outside the unreserved set (A-Z a-z 0-9 - . _ ~) as %XX with
// upper-case hex digits.
[[nodiscard]] std::string percent_encode_component(std::string_view text);

// The path, query and fragment of an address or path, as a path of the same
// site: it always starts with exactly one solidus, so it can never name
// another host. Never empty.
[[nodiscard]] std::string sanitize_next_path(std::string_view address);

// The site's hand-off address that redeems `ticket` and then shows `next_path`:
// origin + "/api/sso/session?ticket=" + escaped ticket + "&next=" + escaped path.
[[nodiscard]] std::string session_handoff_url(
    std::string_view ticket, std::string_view next_path,
    std::string_view site_origin = tovel::build::site_origin);

}  // namespace tovel::signin
