// WHATWG URL Standard parser: the same reading of an address that the web view applies, so
// that a host we check is the host that gets loaded.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tovel::url {

// Why a text is not a URL. The names follow the standard's validation errors that make the
// parser return failure; `too_long` is our own guard against unbounded memory.
enum class ParseError {
  missing_scheme_non_relative_url,
  host_missing,
  domain_to_ascii,
  domain_invalid_code_point,
  host_invalid_code_point,
  ipv4_too_many_parts,
  ipv4_non_numeric_part,
  ipv4_out_of_range_part,
  ipv6_unclosed,
  ipv6_invalid_compression,
  ipv6_too_many_pieces,
  ipv6_multiple_compression,
  ipv6_invalid_code_point,
  ipv6_too_few_pieces,
  ipv4_in_ipv6_too_many_pieces,
  ipv4_in_ipv6_invalid_code_point,
  ipv4_in_ipv6_out_of_range_part,
  ipv4_in_ipv6_too_few_parts,
  port_out_of_range,
  port_invalid,
  too_long,
};

// The standard's name of the error ("host-missing", "port-out-of-range", ...).
std::string_view to_string(ParseError error);

// Inputs longer than this are refused with ParseError::too_long, so that a hostile text can
// neither exhaust memory nor overflow the offsets a Url keeps.
inline constexpr std::size_t max_input_length = 2 * 1024 * 1024;

// An immutable parsed URL. It owns its serialisation; every accessor is a view into it and
// stays valid as long as the Url lives.
class Url {
 public:
  std::string_view href() const { return href_; }
  // Lower case, without the ':'.
  std::string_view scheme() const { return std::string_view(href_).substr(0, scheme_end_); }
  std::string_view username() const;
  std::string_view password() const;
  // The serialised host ("[::1]" for IPv6, "" for an empty host); nullopt when the host is null.
  std::optional<std::string_view> host() const;
  // nullopt when the port is null, which includes the scheme's default port.
  std::optional<uint16_t> port() const { return port_; }
  // The serialised path: the opaque path as it stands, or "/"-joined segments.
  std::string_view pathname() const;
  // Without the '?'; nullopt when the query is null.
  std::optional<std::string_view> query() const;
  // Without the '#'; nullopt when the fragment is null.
  std::optional<std::string_view> fragment() const;
  // The serialised origin: "scheme://host[:port]" for tuple origins, "null" for opaque ones.
  std::string origin() const;
  bool is_special() const { return special_; }
  bool has_opaque_path() const { return opaque_path_; }

  friend bool operator==(const Url& a, const Url& b) { return a.href_ == b.href_; }

 private:
  friend struct UrlAccess;
  Url() = default;

  // Offsets into href_. Components that are absent have start == end (or the flags below).
  std::string href_;
  uint32_t scheme_end_ = 0;      // index of ':'
  uint32_t username_start_ = 0;  // after "//" when there is an authority
  uint32_t username_end_ = 0;
  uint32_t password_start_ = 0;  // after ':' of the credentials
  uint32_t password_end_ = 0;
  uint32_t host_start_ = 0;
  uint32_t host_end_ = 0;
  uint32_t pathname_start_ = 0;  // after a "/." inserted for a null host with "//" path
  uint32_t query_start_ = 0;     // index of '?', or of the end of the path when none
  uint32_t fragment_start_ = 0;  // index of '#', or href_.size() when none
  std::optional<uint16_t> port_;
  bool host_null_ = true;
  bool has_query_ = false;
  bool has_fragment_ = false;
  bool special_ = false;
  bool opaque_path_ = false;
};

// The basic URL parser without a base: only absolute URLs parse.
[[nodiscard]] std::expected<Url, ParseError> parse_url(std::string_view input);
// The basic URL parser against a base URL (relative references resolve against it).
[[nodiscard]] std::expected<Url, ParseError> parse_url(std::string_view input, const Url& base);

// The host as the parser serialises it, or nullopt when the URL has none.
std::optional<std::string> url_host(const Url& url);

// The standard's "domain to ASCII" (UTS #46 through ICU with the standard's flags). Returns the
// ASCII domain, or ParseError::domain_to_ascii. With be_strict the STD3 rules and DNS length
// limits apply as well. Forbidden domain code points are not checked here: that is a step of
// host parsing, after this.
[[nodiscard]] std::expected<std::string, ParseError> domain_to_ascii(std::string_view domain,
                                                                     bool be_strict = false);

}  // namespace tovel::url
