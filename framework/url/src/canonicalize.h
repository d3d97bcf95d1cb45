// The URL Pattern Standard's encoding callbacks: each turns a piece of fixed pattern text into
// the form the URL parser gives the same component, so that fixed text compares byte for byte.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace tovel::url::detail {

using Canonical = std::expected<std::string, std::string>;
using EncodingCallback = Canonical (*)(std::string_view);

Canonical canonicalize_protocol(std::string_view value);
Canonical canonicalize_username(std::string_view value);
Canonical canonicalize_password(std::string_view value);
Canonical canonicalize_hostname(std::string_view value);
Canonical canonicalize_ipv6_hostname(std::string_view value);
Canonical canonicalize_port(std::string_view value);
Canonical canonicalize_pathname(std::string_view value);
Canonical canonicalize_opaque_pathname(std::string_view value);
Canonical canonicalize_search(std::string_view value);
Canonical canonicalize_hash(std::string_view value);

}  // namespace tovel::url::detail
