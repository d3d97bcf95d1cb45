// UTF-8 helpers shared by the parsers. Inputs arrive as bytes; the standards work on Unicode
// scalar values, so ill-formed sequences are read the way a WHATWG decoder reads them: each
// maximal ill-formed subpart becomes one U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovel::url::detail {

inline constexpr char32_t replacement_character = 0xFFFD;

// Decodes the code point at text[pos]. Returns the number of bytes it takes (at least 1) and
// stores the scalar value, or U+FFFD for an ill-formed subpart, in `out`.
std::size_t decode_utf8(std::string_view text, std::size_t pos, char32_t& out);

inline bool is_ascii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// True when text is well-formed UTF-8 (no surrogates, no overlong forms).
bool is_valid_utf8(std::string_view text);

// Copies text with every ill-formed subpart replaced by U+FFFD.
std::string sanitize_utf8(std::string_view text);

void append_utf8(std::string& out, char32_t cp);

}  // namespace tovel::url::detail
