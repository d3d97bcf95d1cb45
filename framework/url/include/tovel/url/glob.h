// Glob patterns for window labels: '*' (any run, the empty one included), '?' (one character),
// bracket classes ("[a-z]", "[!0-9]", "[^x]") and '\' to take the next character literally.
// Matching is over the whole text and case-sensitive; characters are UTF-8 code points.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tovel::url {

class GlobPattern {
 public:
  // Whole-text match; never allocates.
  bool matches(std::string_view text) const;
  std::string_view source() const { return source_; }

 private:
  friend struct GlobCompiler;
  enum class Kind : uint8_t { literal, any_one, any_run, bracket };
  struct Token {
    Kind kind;
    bool negated = false;
    char32_t literal = 0;
    uint32_t first_range = 0;  // index into ranges_ (bracket only)
    uint32_t range_count = 0;
  };
  struct Range {
    char32_t low, high;
  };
  std::string source_;
  std::vector<Token> tokens_;
  std::vector<Range> ranges_;
};

// Fails with a message on an unterminated bracket class, a trailing '\' or text that is not
// UTF-8.
[[nodiscard]] std::expected<GlobPattern, std::string> compile_glob(std::string_view pattern);

// The window-label patterns of the access tables are plain globs.
[[nodiscard]] inline std::expected<GlobPattern, std::string> parse_window_pattern(
    std::string_view pattern) {
  return compile_glob(pattern);
}

}  // namespace tovel::url
