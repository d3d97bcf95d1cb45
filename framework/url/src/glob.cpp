/*
 * Compiles a glob into a flat list of tokens and matches whole UTF-8 texts against it, one code
 * point at a time. The ranges of all brackets share one array, and each bracket token refers to
 * its own part by offset and count. Syntax errors are found while compiling, so matching only
 * walks the tokens. No character is special in the text: '*' and '?' also match '/'.
 */
#include "tovel/url/glob.h"

#include "utf8.h"

namespace tovel::url {

struct GlobCompiler {
  using Kind = GlobPattern::Kind;
  static std::expected<GlobPattern, std::string> compile(std::string_view pattern);
  static bool matches_one(const GlobPattern& glob, const GlobPattern::Token& token, char32_t cp);
};

std::expected<GlobPattern, std::string> GlobCompiler::compile(std::string_view pattern) {
  if (!detail::is_valid_utf8(pattern)) return std::unexpected("glob pattern is not UTF-8");
  GlobPattern glob;
  glob.source_ = pattern;
  std::size_t i = 0;
  // Decodes at `i` and moves past the code point, so `i` stays on a code point boundary.
  const auto next_code_point = [&](char32_t& cp) { i += detail::decode_utf8(pattern, i, cp); };
  while (i < pattern.size()) {
    char32_t cp = 0;
    next_code_point(cp);
    if (cp == '*') {
      // A run of stars means what one star means.
      if (glob.tokens_.empty() || glob.tokens_.back().kind != Kind::any_run) {
        glob.tokens_.push_back({Kind::any_run});
      }
      continue;
    }
    if (cp == '?') {
      glob.tokens_.push_back({Kind::any_one});
      continue;
    }
    // The next code point is taken literally, whatever it is: "\*" matches a star only.
    if (cp == '\\') {
      if (i >= pattern.size()) return std::unexpected("glob pattern ends in '\\'");
      next_code_point(cp);
      glob.tokens_.push_back({Kind::literal, false, cp});
      continue;
    }
    if (cp != '[') {
      glob.tokens_.push_back({Kind::literal, false, cp});
      continue;
    }
    GlobPattern::Token token{Kind::bracket};
    token.first_range = static_cast<uint32_t>(glob.ranges_.size());
    if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
      token.negated = true;
      ++i;
    }
    // A ']' in first place is a member, not the end: "[]a]" matches ']' or 'a', and "[]" alone is
    // unterminated.
    bool first = true;
    bool closed = false;
    while (i < pattern.size()) {
      char32_t low = 0;
      next_code_point(low);
      if (low == ']' && !first) {
        closed = true;
        break;
      }
      first = false;
      if (low == '[' && i < pattern.size() && pattern[i] == ':') {
        return std::unexpected("character classes (\"[:name:]\") are not supported");
      }
      if (low == '\\') {
        // Leaves `closed` false, so a pattern that ends after the backslash is reported as
        // unterminated.
        if (i >= pattern.size()) break;
        next_code_point(low);
      }
      char32_t high = low;
      // A '-' right before the closing ']' is an ordinary member: "[a-z]" gives one range, while
      // "[a-]" gives 'a' and then '-'. A single character is stored as a range with equal ends.
      if (i + 1 < pattern.size() && pattern[i] == '-' && pattern[i + 1] != ']') {
        ++i;
        next_code_point(high);
        if (high == '\\') {
          if (i >= pattern.size()) break;
          next_code_point(high);
        }
        if (high < low) return std::unexpected("glob pattern has a reversed range");
      }
      glob.ranges_.push_back({low, high});
    }
    if (!closed) return std::unexpected("glob pattern has an unterminated '['");
    // In "[a-c][x]" the second bracket gets first_range 1 and range_count 1.
    token.range_count = static_cast<uint32_t>(glob.ranges_.size()) - token.first_range;
    glob.tokens_.push_back(token);
  }
  return glob;
}

bool GlobCompiler::matches_one(const GlobPattern& glob, const GlobPattern::Token& token,
                               char32_t cp) {
  switch (token.kind) {
    case Kind::literal:
      return cp == token.literal;
    case Kind::any_one:
      return true;
    case Kind::bracket: {
      bool in = false;
      for (uint32_t r = token.first_range; r < token.first_range + token.range_count; ++r) {
        in = in || (cp >= glob.ranges_[r].low && cp <= glob.ranges_[r].high);
      }
      // A negated bracket matches when no range holds the code point.
      return in != token.negated;
    }
    case Kind::any_run:
      break;
  }
  return false;
}

// For "*bc" on "abbc" the star first takes nothing, then "a", then "ab", after which "bc" fits.
// Each mismatch gives the star one more code point and restarts right after it.
bool GlobPattern::matches(std::string_view text) const {
  // Backtracking to the last '*' only: with '*' as the one variable-length token, a later
  // start for it never helps an earlier one fail, so this is exact and O(text x pattern).
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::size_t t = 0;
  std::size_t p = 0;
  std::size_t star = none;
  std::size_t star_text = 0;
  while (t < text.size()) {
    char32_t cp = static_cast<unsigned char>(text[t]);
    const std::size_t length = cp < 0x80 ? 1 : detail::decode_utf8(text, t, cp);
    if (p < tokens_.size()) {
      if (tokens_[p].kind == Kind::any_run) {
        if (p + 1 == tokens_.size()) return true;  // a final '*' takes whatever is left
        star = p++;
        star_text = t;
        continue;
      }
      if (GlobCompiler::matches_one(*this, tokens_[p], cp)) {
        ++p;
        t += length;
        continue;
      }
    }
    // Also reached when the tokens run out before the text, as with "a" on "ab": without a star to
    // stretch, there is no match.
    if (star == none) return false;
    char32_t skipped = 0;
    star_text += detail::decode_utf8(text, star_text, skipped);
    t = star_text;
    p = star + 1;
  }
  while (p < tokens_.size() && tokens_[p].kind == Kind::any_run) ++p;
  // The text is used up, and only stars can match nothing, so "a?" does not match "a".
  return p == tokens_.size();
}

std::expected<GlobPattern, std::string> compile_glob(std::string_view pattern) {
  return GlobCompiler::compile(pattern);
}

}  // namespace tovel::url
