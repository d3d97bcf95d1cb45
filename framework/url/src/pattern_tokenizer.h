// The URL Pattern Standard's tokenizer. Positions are byte offsets into the (well-formed UTF-8)
// pattern; the standard counts code points, which only changes the unit, not the substrings.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tovel::url::detail {

enum class TokenType {
  open,
  close,
  regexp,
  name,
  character,
  escaped_character,
  other_modifier,
  asterisk,
  end,
  invalid_character,
};

struct Token {
  TokenType type;
  std::size_t index;       // where the token starts in the input
  std::string_view value;  // into the input
};

enum class TokenizePolicy { strict, lenient };

// Fails (strict policy only) with a message naming the offending position.
[[nodiscard]] std::expected<std::vector<Token>, std::string> tokenize(std::string_view input,
                                                                      TokenizePolicy policy);

// ECMAScript IdentifierStart / IdentifierPart, for names after ':'.
bool is_valid_name_code_point(char32_t cp, bool first);

}  // namespace tovel::url::detail
