#include <charconv>

#include <tovel/config/app_context.h>

namespace tovel::config {
namespace {

bool take_number(std::string_view& text, std::uint64_t& out) {
  const char* end = text.data() + text.size();
  auto [next, error] = std::from_chars(text.data(), end, out);
  if (error != std::errc() || next == text.data()) return false;
  // A number with a leading zero is not a version number ("01").
  if (text[0] == '0' && next - text.data() > 1) return false;
  text.remove_prefix(static_cast<std::size_t>(next - text.data()));
  return true;
}

bool take_dot(std::string_view& text) {
  if (!text.starts_with('.')) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::expected<framework::SemanticVersion, std::string> parse_semantic_version(
    std::string_view text) {
  framework::SemanticVersion version;
  std::string_view rest = text;
  if (!take_number(rest, version.major) || !take_dot(rest) || !take_number(rest, version.minor) ||
      !take_dot(rest) || !take_number(rest, version.patch)) {
    return std::unexpected("invalid version \"" + std::string(text) + "\"");
  }
  if (rest.starts_with('-')) {
    std::size_t plus = rest.find('+');
    version.pre_release = std::string(rest.substr(1, plus == rest.npos ? rest.npos : plus - 1));
    rest = plus == rest.npos ? std::string_view() : rest.substr(plus);
    if (version.pre_release.empty())
      return std::unexpected("empty pre-release in \"" + std::string(text) + "\"");
  }
  if (rest.starts_with('+')) {
    version.build_metadata = std::string(rest.substr(1));
    if (version.build_metadata.empty())
      return std::unexpected("empty build metadata in \"" + std::string(text) + "\"");
    rest = {};
  }
  if (!rest.empty()) return std::unexpected("invalid version \"" + std::string(text) + "\"");
  return version;
}

}  // namespace tovel::config
