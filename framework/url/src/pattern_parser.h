// Parsing a pattern string into parts, and writing parts back as the canonical pattern string
// (URL Pattern Standard).
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "canonicalize.h"

namespace tovel::url::detail {

enum class PartType { fixed_text, regexp, segment_wildcard, full_wildcard };
enum class Modifier { none, optional, zero_or_more, one_or_more };

struct Part {
  PartType type = PartType::fixed_text;
  std::string value;  // fixed text, or the custom regular expression
  Modifier modifier = Modifier::none;
  std::string name;
  std::string prefix;
  std::string suffix;
};

struct PatternOptions {
  std::string_view delimiter;  // one ASCII character or empty
  std::string_view prefix;     // one ASCII character or empty
};

inline constexpr PatternOptions default_options{"", ""};
inline constexpr PatternOptions hostname_options{".", ""};
inline constexpr PatternOptions pathname_options{"/", "/"};

[[nodiscard]] std::expected<std::vector<Part>, std::string> parse_pattern_string(
    std::string_view input, const PatternOptions& options, EncodingCallback encode);

std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options);

}  // namespace tovel::url::detail
