#pragma once

#include <string>
#include <string_view>

// Small text helpers shared by the readers of environment values, the marker
// file, records and next paths, and the library's one UTF-8 reader and writer.
// They work on bytes, since the inputs are raw bytes.
namespace tovel::signin::text {

// True when the bytes form well-formed UTF-8 (no overlongs, no surrogates).
[[nodiscard]] bool is_utf8(std::string_view bytes);

// Appends the UTF-8 form of a Unicode scalar value (not a surrogate, at most U+10FFFF).
void append_utf8(std::string& out, char32_t code_point);

// Removes leading and trailing Unicode white space (the White_Space property,
// which includes the ASCII controls tab to carriage return and the line feed).
// The input must be valid UTF-8.
[[nodiscard]] std::string_view trim_unicode_space(std::string_view utf8);

// The text as a JSON string: quotes, backslash and control bytes escaped, every
// other byte (solidus and non-ASCII included) copied as it is.
[[nodiscard]] std::string json_quote(std::string_view text);

}  // namespace tovel::signin::text
