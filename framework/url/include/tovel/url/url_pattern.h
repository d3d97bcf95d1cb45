// URL Pattern Standard patterns, limited to what access rules need: fixed text and "*"
// wildcards in every component. Named groups, regular-expression groups and modifiers are
// refused when a pattern is compiled, so that no rule is ever read more widely than written.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tovel/url/url.h>

namespace tovel::url {

// The components of a pattern before compilation, as the constructor-string parser yields them.
// An absent component is std::nullopt, which is not the same as an empty one.
struct UrlPatternInit {
  std::optional<std::string> protocol, username, password, hostname, port, pathname, search, hash;

  friend bool operator==(const UrlPatternInit&, const UrlPatternInit&) = default;
};

// The URL Pattern Standard's constructor-string parser, without a base URL. It reads the full
// pattern syntax (groups included) so that component boundaries are found exactly; whether the
// syntax is supported is decided by compile_url_pattern. Fails with a message on a malformed
// pattern, and also when the protocol part itself uses groups or modifiers: whether it matches
// a special scheme decides how the rest splits, and that needs the protocol compiled.
[[nodiscard]] std::expected<UrlPatternInit, std::string> parse_constructor_string(
    std::string_view input);

// One compiled component: a sequence of fixed texts and "match anything" wildcards.
class PatternComponent {
 public:
  // The canonical pattern string of the component (what the standard's getters return).
  std::string_view pattern() const { return pattern_; }
  // Whole-text match; never allocates.
  bool matches(std::string_view text) const;

 private:
  friend struct PatternCompiler;
  struct Piece {
    std::string text;  // fixed text; empty for a wildcard
    bool wildcard = false;
  };
  std::string pattern_;
  std::vector<Piece> pieces_;
};

class UrlPattern {
 public:
  // Every component of the URL must match its component pattern. Never allocates.
  bool test(const Url& url) const;
  // Parses input as an absolute URL, then tests it; a text that does not parse never matches.
  bool test(std::string_view input) const;

  std::string_view protocol() const { return components_[0].pattern(); }
  std::string_view username() const { return components_[1].pattern(); }
  std::string_view password() const { return components_[2].pattern(); }
  std::string_view hostname() const { return components_[3].pattern(); }
  std::string_view port() const { return components_[4].pattern(); }
  std::string_view pathname() const { return components_[5].pattern(); }
  std::string_view search() const { return components_[6].pattern(); }
  std::string_view hash() const { return components_[7].pattern(); }

 private:
  friend struct PatternCompiler;
  std::array<PatternComponent, 8> components_;
};

// Compiles with the standard's default options. A missing component becomes "*".
[[nodiscard]] std::expected<UrlPattern, std::string> compile_url_pattern(
    const UrlPatternInit& init);
// parse_constructor_string, then compile_url_pattern.
[[nodiscard]] std::expected<UrlPattern, std::string> compile_url_pattern(
    std::string_view constructor_string);

// A remote origin rule of the access tables: its compiled pattern and the text it came from.
struct OriginPattern {
  UrlPattern pattern;
  std::string source;
};

// Reads an origin rule such as "https://*.tovel.example": a constructor string whose missing
// or empty search and hash, and missing, empty or "/" pathname, admit anything.
[[nodiscard]] std::expected<OriginPattern, std::string> parse_origin_pattern(std::string_view rule);

}  // namespace tovel::url
