#include "tovel/url/url.h"

namespace tovel::url {

std::string_view to_string(ParseError) { return "failure"; }
std::string_view Url::username() const { return {}; }
std::string_view Url::password() const { return {}; }
std::optional<std::string_view> Url::host() const { return std::nullopt; }
std::string_view Url::pathname() const { return {}; }
std::optional<std::string_view> Url::query() const { return std::nullopt; }
std::optional<std::string_view> Url::fragment() const { return std::nullopt; }
std::string Url::origin() const { return "null"; }
std::expected<Url, ParseError> parse_url(std::string_view) {
  return std::unexpected(ParseError::missing_scheme_non_relative_url);
}
std::expected<Url, ParseError> parse_url(std::string_view, const Url&) {
  return std::unexpected(ParseError::missing_scheme_non_relative_url);
}
std::optional<std::string> url_host(const Url&) { return std::nullopt; }
std::expected<std::string, ParseError> domain_to_ascii(std::string_view, bool) {
  return std::unexpected(ParseError::domain_to_ascii);
}

}  // namespace tovel::url
