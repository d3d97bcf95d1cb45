#pragma once

#include <expected>
#include <string_view>

#include <tovel/url/url.h>

namespace tovel::url::detail {

// The basic URL parser; base may be null.
[[nodiscard]] std::expected<Url, ParseError> basic_parse(std::string_view input, const Url* base);

// The standard's domain parser (defined in host.cpp).
[[nodiscard]] std::expected<std::string, ParseError> domain_to_ascii_impl(std::string_view domain,
                                                                          bool be_strict);

}  // namespace tovel::url::detail
