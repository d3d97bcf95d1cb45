/*
 * Reads the tokens of a pattern string into parts, and writes parts back as text, adding braces
 * and backslashes where plain output would parse differently. A parse tokenizes in strict mode and
 * hands the tokens to a PatternParser, which walks them once with index_. Fixed text gathers in
 * pending_fixed_value_ and is flushed through the encoding callback before a part that follows it
 * is stored, so parts keep the order of the pattern. The parser's helpers report failure as false
 * with the text in message_, which run() turns into the error result.
 */
#include "pattern_parser.h"

#include <optional>

#include "pattern_tokenizer.h"
#include "utf8.h"

namespace tovel::url::detail {
namespace {

// Puts a backslash before every character of `input` that is in `special`.
std::string escape_with_backslash(std::string_view input, std::string_view special) {
  std::string out;
  for (char c : input) {
    if (special.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// The characters a regular expression gives a meaning of their own.
std::string escape_regexp_string(std::string_view input) {
  return escape_with_backslash(input, ".+*?^${}()[]|/\\");
}

// Matches one or more characters, as few as possible, up to the delimiter: hostname_options gives
// [^\.]+? and pathname_options gives [^\/]+?. With an empty delimiter the result is [^]+?, a class
// that excludes nothing in ECMAScript syntax.
std::string segment_wildcard_regexp(const PatternOptions& options) {
  return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

constexpr std::string_view full_wildcard_regexp = ".*";

// An instance serves one run: index_ is not reset and run() moves parts_ out. Token values are
// views into the pattern, so the pattern must stay alive until run() returns.
class PatternParser {
 public:
  PatternParser(std::vector<Token> tokens, const PatternOptions& options, EncodingCallback encode)
      : tokens_(std::move(tokens)),
        options_(options),
        encode_(encode),
        segment_wildcard_(segment_wildcard_regexp(options)) {}

  std::expected<std::vector<Part>, std::string> run();

 private:
  // Reads tokens_[index_] without a bounds check. This holds because the tokenizer closes the list
  // with an end token, and run() consumes that one only as its last step.
  const Token* try_consume(TokenType type) {
    if (tokens_[index_].type != type) return nullptr;
    return &tokens_[index_++];
  }
  // An asterisk right after a group is a modifier and not a wildcard: in ** the first star is the
  // wildcard and the second means zero_or_more.
  const Token* try_consume_modifier() {
    if (const Token* t = try_consume(TokenType::other_modifier)) return t;
    return try_consume(TokenType::asterisk);
  }
  // After a name, an asterisk is left for try_consume_modifier(), so :id* is a repeated name and
  // not a name followed by a wildcard.
  const Token* try_consume_regexp_or_wildcard(const Token* name) {
    const Token* t = try_consume(TokenType::regexp);
    if (name == nullptr && t == nullptr) t = try_consume(TokenType::asterisk);
    return t;
  }
  std::string consume_text() {
    std::string result;
    while (true) {
      const Token* t = try_consume(TokenType::character);
      if (t == nullptr) t = try_consume(TokenType::escaped_character);
      if (t == nullptr) break;
      result += t->value;
    }
    return result;
  }
  // Encodes the gathered text in one call, so the callback sees a whole run such as /foo and not
  // single characters. With nothing pending it does nothing, which lets run() and add_part() both
  // flush.
  bool maybe_add_part_from_pending_fixed_value() {
    if (pending_fixed_value_.empty()) return true;
    auto encoded = encode_(pending_fixed_value_);
    if (!encoded) return fail(encoded.error());
    pending_fixed_value_.clear();
    Part part;
    part.value = std::move(*encoded);
    parts_.push_back(std::move(part));
    return true;
  }
  bool add_part(std::string prefix, const Token* name_token, const Token* regexp_or_wildcard,
                std::string suffix, const Token* modifier_token);
  bool fail(std::string message) {
    message_ = std::move(message);
    return false;
  }

  std::vector<Token> tokens_;
  PatternOptions options_;
  EncodingCallback encode_;
  std::string segment_wildcard_;
  std::vector<Part> parts_;
  std::string pending_fixed_value_;
  std::size_t index_ = 0;
  // Unnamed groups are called 0, 1, 2 in order of appearance. A written name cannot begin with a
  // digit, so the two kinds do not collide.
  unsigned next_numeric_name_ = 0;
  std::string message_;
};

bool PatternParser::add_part(std::string prefix, const Token* name_token,
                             const Token* regexp_or_wildcard, std::string suffix,
                             const Token* modifier_token) {
  Modifier modifier = Modifier::none;
  if (modifier_token != nullptr) {
    if (modifier_token->value == "?") modifier = Modifier::optional;
    if (modifier_token->value == "*") modifier = Modifier::zero_or_more;
    if (modifier_token->value == "+") modifier = Modifier::one_or_more;
  }
  // Braces around plain text without a modifier add no part: a{b}c ends up as the single text abc.
  // The text has to join the pending run before the flush below, or the run would be split.
  if (name_token == nullptr && regexp_or_wildcard == nullptr && modifier == Modifier::none) {
    pending_fixed_value_ += prefix;
    return true;
  }
  if (!maybe_add_part_from_pending_fixed_value()) return false;
  if (name_token == nullptr && regexp_or_wildcard == nullptr) {
    // A pattern such as {}? has nothing to repeat and leaves no part.
    if (prefix.empty()) return true;
    auto encoded = encode_(prefix);
    if (!encoded) return fail(encoded.error());
    Part part;
    part.value = std::move(*encoded);
    part.modifier = modifier;
    parts_.push_back(std::move(part));
    return true;
  }
  std::string regexp_value;
  if (regexp_or_wildcard == nullptr) {
    regexp_value = segment_wildcard_;
  } else if (regexp_or_wildcard->type == TokenType::asterisk) {
    regexp_value = full_wildcard_regexp;
  } else {
    regexp_value = regexp_or_wildcard->value;
  }
  // The type is decided by comparing text, so a custom group with the same expression becomes the
  // wildcard: (.*) gets the same type as a bare star. The expression is then dropped, as the type
  // implies it.
  PartType type = PartType::regexp;
  if (regexp_value == segment_wildcard_) {
    type = PartType::segment_wildcard;
    regexp_value.clear();
  } else if (regexp_value == full_wildcard_regexp) {
    type = PartType::full_wildcard;
    regexp_value.clear();
  }
  std::string name;
  if (name_token != nullptr) {
    name = name_token->value;
  } else if (regexp_or_wildcard != nullptr) {
    name = std::to_string(next_numeric_name_++);
  }
  // The name is never empty here, so fixed-text parts, whose name is empty, cannot match it.
  for (const Part& part : parts_) {
    if (part.name == name) return fail("duplicate group name \"" + name + "\"");
  }
  auto encoded_prefix = encode_(prefix);
  if (!encoded_prefix) return fail(encoded_prefix.error());
  auto encoded_suffix = encode_(suffix);
  if (!encoded_suffix) return fail(encoded_suffix.error());
  Part part;
  part.type = type;
  part.value = std::move(regexp_value);
  part.modifier = modifier;
  part.name = std::move(name);
  part.prefix = std::move(*encoded_prefix);
  part.suffix = std::move(*encoded_suffix);
  parts_.push_back(std::move(part));
  return true;
}

std::expected<std::vector<Part>, std::string> PatternParser::run() {
  while (index_ < tokens_.size()) {
    // The character is consumed before it is known whether a group follows, since it may be that
    // group's prefix. If none follows, it is used as fixed text further down.
    const Token* char_token = try_consume(TokenType::character);
    const Token* name_token = try_consume(TokenType::name);
    const Token* regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
    if (name_token != nullptr || regexp_or_wildcard != nullptr) {
      std::string prefix = char_token != nullptr ? std::string(char_token->value) : "";
      // Only the option's own prefix character attaches to the group. In /foo/:bar? with
      // pathname_options, /foo is pending text, the second slash becomes the prefix of bar, and
      // the ? makes the part optional. In a:bar the a goes back to the fixed text.
      if (!prefix.empty() && prefix != options_.prefix) {
        pending_fixed_value_ += prefix;
        prefix.clear();
      }
      if (!maybe_add_part_from_pending_fixed_value()) return std::unexpected(message_);
      const Token* modifier_token = try_consume_modifier();
      if (!add_part(std::move(prefix), name_token, regexp_or_wildcard, "", modifier_token)) {
        return std::unexpected(message_);
      }
      continue;
    }
    const Token* fixed_token = char_token;
    if (fixed_token == nullptr) fixed_token = try_consume(TokenType::escaped_character);
    if (fixed_token != nullptr) {
      pending_fixed_value_ += fixed_token->value;
      continue;
    }
    if (try_consume(TokenType::open) != nullptr) {
      // If the braces hold no name, expression or wildcard, this call takes all the text and the
      // suffix stays empty.
      std::string prefix = consume_text();
      name_token = try_consume(TokenType::name);
      regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
      std::string suffix = consume_text();
      if (try_consume(TokenType::close) == nullptr) {
        return std::unexpected("unbalanced '{' in pattern");
      }
      const Token* modifier_token = try_consume_modifier();
      if (!add_part(std::move(prefix), name_token, regexp_or_wildcard, std::move(suffix),
                    modifier_token)) {
        return std::unexpected(message_);
      }
      continue;
    }
    // Only the end token is legal at this point. A stray modifier, as in a+, or a closing brace
    // without its opening one also gets here and ends in the error below.
    if (!maybe_add_part_from_pending_fixed_value()) return std::unexpected(message_);
    if (try_consume(TokenType::end) == nullptr) {
      return std::unexpected("unexpected pattern syntax at offset " +
                             std::to_string(tokens_[index_].index));
    }
  }
  // A member is not moved implicitly on return; without std::move the vector would be copied.
  return std::move(parts_);
}

// The characters the pattern syntax gives a meaning of its own.
std::string escape_pattern_string(std::string_view input) {
  return escape_with_backslash(input, "+*?:{}()\\");
}

std::string_view modifier_string(Modifier modifier) {
  switch (modifier) {
    case Modifier::zero_or_more:
      return "*";
    case Modifier::optional:
      return "?";
    case Modifier::one_or_more:
      return "+";
    case Modifier::none:
      break;
  }
  return "";
}

// Asks whether the text could continue a name, not start one, so a leading digit counts too.
bool first_is_name_code_point(std::string_view text) {
  if (text.empty()) return false;
  char32_t cp = 0;
  decode_utf8(text, 0, cp);
  return is_valid_name_code_point(cp, false);
}

bool starts_with_digit(std::string_view s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

}  // namespace

std::expected<std::vector<Part>, std::string> parse_pattern_string(std::string_view input,
                                                                   const PatternOptions& options,
                                                                   EncodingCallback encode) {
  // The strict policy ends a tokenizer error here, so the parser never meets an invalid_character
  // token.
  auto tokens = tokenize(input, TokenizePolicy::strict);
  if (!tokens) return std::unexpected(tokens.error());
  return PatternParser(std::move(*tokens), options, encode).run();
}

std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options) {
  std::string result;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    const Part& part = parts[index];
    const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
    const Part* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
    if (part.type == PartType::fixed_text) {
      if (part.modifier == Modifier::none) {
        result += escape_pattern_string(part.value);
        continue;
      }
      result += '{';
      result += escape_pattern_string(part.value);
      result += '}';
      result += modifier_string(part.modifier);
      continue;
    }
    const bool custom_name = !starts_with_digit(part.name);
    bool needs_grouping =
        !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
    // Followed directly by the text b, :a would be read back as :ab, and followed by (x) it would
    // take that as its own expression. Braces keep them apart: {:a}b and {:a}(x).
    if (!needs_grouping && custom_name && part.type == PartType::segment_wildcard &&
        part.modifier == Modifier::none && next != nullptr && next->prefix.empty() &&
        next->suffix.empty()) {
      if (next->type == PartType::fixed_text) {
        needs_grouping = first_is_name_code_point(next->value);
      } else {
        needs_grouping = starts_with_digit(next->name);
      }
    }
    // A group without a prefix, after text that ends in the prefix character, needs braces, or
    // that character would be parsed as its prefix: /{:a} must not turn into /:a.
    if (!needs_grouping && part.prefix.empty() && previous != nullptr &&
        previous->type == PartType::fixed_text && !previous->value.empty() &&
        !options.prefix.empty() && previous->value.back() == options.prefix.front()) {
      needs_grouping = true;
    }
    if (needs_grouping) result += '{';
    result += escape_pattern_string(part.prefix);
    if (custom_name) {
      result += ':';
      result += part.name;
    }
    if (part.type == PartType::regexp) {
      result += '(';
      result += part.value;
      result += ')';
    } else if (part.type == PartType::segment_wildcard && !custom_name) {
      result += '(';
      result += segment_wildcard_regexp(options);
      result += ')';
    } else if (part.type == PartType::full_wildcard) {
      // A bare star is written only where it cannot be read as the modifier of the previous group.
      // In {:a}(.*) the previous part is a group without a modifier, so the form (.*) is kept;
      // after :a? the modifier place is taken and a star will do.
      if (!custom_name &&
          (previous == nullptr || previous->type == PartType::fixed_text ||
           previous->modifier != Modifier::none || needs_grouping || !part.prefix.empty())) {
        result += '*';
      } else {
        result += '(';
        result += full_wildcard_regexp;
        result += ')';
      }
    }
    // The backslash ends the name: group a with suffix bc gives {:a\bc}, whereas {:abc} would be a
    // group named abc.
    if (part.type == PartType::segment_wildcard && custom_name && !part.suffix.empty() &&
        first_is_name_code_point(part.suffix)) {
      result += '\\';
    }
    result += escape_pattern_string(part.suffix);
    if (needs_grouping) result += '}';
    result += modifier_string(part.modifier);
  }
  return result;
}

}  // namespace tovel::url::detail
