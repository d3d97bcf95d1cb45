// The host parser of the URL Standard: domains (through UTS #46), IPv4, IPv6 and opaque hosts.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <tovel/url/url.h>

namespace tovel::url::detail {

enum class HostKind { domain, opaque };

// Parses input (well-formed UTF-8) and appends the serialised host to out. HostKind::opaque is
// the standard's isOpaque, used for URLs that are not special. On failure out is unchanged
// past its original size.
[[nodiscard]] std::expected<void, ParseError> append_parsed_host(std::string& out,
                                                                 std::string_view input,
                                                                 HostKind kind);

}  // namespace tovel::url::detail
