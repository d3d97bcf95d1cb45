#include "tovel/url/url_pattern.h"

namespace tovel::url {

bool PatternComponent::matches(std::string_view) const { return false; }
bool UrlPattern::test(const Url&) const { return false; }
bool UrlPattern::test(std::string_view) const { return false; }
std::expected<UrlPatternInit, std::string> parse_constructor_string(std::string_view) {
  return std::unexpected("not yet");
}
std::expected<UrlPattern, std::string> compile_url_pattern(const UrlPatternInit&) {
  return std::unexpected("not yet");
}
std::expected<UrlPattern, std::string> compile_url_pattern(std::string_view) {
  return std::unexpected("not yet");
}
std::expected<OriginPattern, std::string> parse_origin_pattern(std::string_view) {
  return std::unexpected("not yet");
}

}  // namespace tovel::url
