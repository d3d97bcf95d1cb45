// Compiling one component's pattern string into a matcher.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <tovel/url/url_pattern.h>

#include "pattern_parser.h"

namespace tovel::url {

struct PatternCompiler {
  // Parses, refuses syntax beyond fixed text and "*" wildcards, and builds the matcher.
  static std::expected<PatternComponent, std::string> compile(
      std::string_view input, detail::EncodingCallback encode,
      const detail::PatternOptions& options);
  static PatternComponent& component(UrlPattern& pattern, std::size_t i) {
    return pattern.components_[i];
  }
};

namespace detail {

// Whether the protocol component matches one of the special schemes.
bool matches_special_scheme(const PatternComponent& protocol);

}  // namespace detail
}  // namespace tovel::url
