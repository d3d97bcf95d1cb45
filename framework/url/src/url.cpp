/*
 * Answers questions about a parsed URL by cutting slices out of its one serialised string, href_,
 * with offsets and flags stored beside it. The string_view parts borrow from the Url, so they hold
 * only while it lives unchanged; origin() and url_host() return strings of their own. Both
 * parse_url overloads end in detail::basic_parse and differ only in passing a base. origin() calls
 * parse_url again for a blob URL, whose path holds another URL.
 */
#include "tovel/url/url.h"

#include <charconv>

#include "url_parser.h"

namespace tovel::url {

std::string_view to_string(ParseError error) {
  switch (error) {
    case ParseError::missing_scheme_non_relative_url:
      return "missing-scheme-non-relative-URL";
    case ParseError::host_missing:
      return "host-missing";
    case ParseError::domain_to_ascii:
      return "domain-to-ASCII";
    case ParseError::domain_invalid_code_point:
      return "domain-invalid-code-point";
    case ParseError::host_invalid_code_point:
      return "host-invalid-code-point";
    case ParseError::ipv4_too_many_parts:
      return "IPv4-too-many-parts";
    case ParseError::ipv4_non_numeric_part:
      return "IPv4-non-numeric-part";
    case ParseError::ipv4_out_of_range_part:
      return "IPv4-out-of-range-part";
    case ParseError::ipv6_unclosed:
      return "IPv6-unclosed";
    case ParseError::ipv6_invalid_compression:
      return "IPv6-invalid-compression";
    case ParseError::ipv6_too_many_pieces:
      return "IPv6-too-many-pieces";
    case ParseError::ipv6_multiple_compression:
      return "IPv6-multiple-compression";
    case ParseError::ipv6_invalid_code_point:
      return "IPv6-invalid-code-point";
    case ParseError::ipv6_too_few_pieces:
      return "IPv6-too-few-pieces";
    case ParseError::ipv4_in_ipv6_too_many_pieces:
      return "IPv4-in-IPv6-too-many-pieces";
    case ParseError::ipv4_in_ipv6_invalid_code_point:
      return "IPv4-in-IPv6-invalid-code-point";
    case ParseError::ipv4_in_ipv6_out_of_range_part:
      return "IPv4-in-IPv6-out-of-range-part";
    case ParseError::ipv4_in_ipv6_too_few_parts:
      return "IPv4-in-IPv6-too-few-parts";
    case ParseError::port_out_of_range:
      return "port-out-of-range";
    case ParseError::port_invalid:
      return "port-invalid";
    case ParseError::too_long:
      return "input-too-long";
  }
  // Reached only for a value outside the enumerators; with no default label, the compiler can warn
  // when a new one lacks a case.
  return "unknown";
}

std::string_view Url::username() const {
  return std::string_view(href_).substr(username_start_, username_end_ - username_start_);
}

std::string_view Url::password() const {
  return std::string_view(href_).substr(password_start_, password_end_ - password_start_);
}

std::optional<std::string_view> Url::host() const {
  // host_null_ tells a missing host from an empty one, since the offsets alone cannot: both would
  // have length zero.
  if (host_null_) return std::nullopt;
  return std::string_view(href_).substr(host_start_, host_end_ - host_start_);
}

std::string_view Url::pathname() const {
  // The path runs up to query_start_ whether or not there is a query, so that offset must be set
  // for every URL.
  return std::string_view(href_).substr(pathname_start_, query_start_ - pathname_start_);
}

std::optional<std::string_view> Url::query() const {
  if (!has_query_) return std::nullopt;
  // Skips the '?' and stops before the '#'. For "?a=1#f" with query_start_ 10, fragment_start_ is
  // 14 and the length is 14 - 10 - 1 = 3.
  return std::string_view(href_).substr(query_start_ + 1, fragment_start_ - query_start_ - 1);
}

std::optional<std::string_view> Url::fragment() const {
  if (!has_fragment_) return std::nullopt;
  return std::string_view(href_).substr(fragment_start_ + 1);
}

std::string Url::origin() const {
  const std::string_view s = scheme();
  if (s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp") {
    // scheme "://" host [":" port] is exactly how the serialisation begins, minus credentials.
    std::string out;
    // 3 covers "://", and 6 covers a ':' and the five digits of the largest port, 65535.
    out.reserve(s.size() + 3 + (host_end_ - host_start_) + 6);
    out.append(s);
    out += "://";
    out.append(href_, host_start_, host_end_ - host_start_);
    if (port_) {
      char digits[8];
      const auto result = std::to_chars(digits, digits + sizeof digits, *port_);
      out += ':';
      out.append(digits, result.ptr);
    }
    return out;
  }
  if (s == "blob") {
    // A blob URL carries the origin of the URL in its path, for http and https only.
    const auto inner = parse_url(pathname());
    // The recursion stops after one level, because an http or https inner URL takes the branch
    // above. A path that does not parse, or has another scheme, falls through to "null".
    if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) return inner->origin();
  }
  return "null";
}

std::expected<Url, ParseError> parse_url(std::string_view input) {
  return detail::basic_parse(input, nullptr);
}

std::expected<Url, ParseError> parse_url(std::string_view input, const Url& base) {
  return detail::basic_parse(input, &base);
}

std::optional<std::string> url_host(const Url& url) {
  const auto host = url.host();
  if (!host) return std::nullopt;
  return std::string(*host);
}

std::expected<std::string, ParseError> domain_to_ascii(std::string_view domain, bool be_strict) {
  return detail::domain_to_ascii_impl(domain, be_strict);
}

}  // namespace tovel::url
