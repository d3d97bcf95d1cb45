#pragma once

#include <string>
#include <string_view>

namespace tovel::bridge {

// Writes `utf8` as a double-quoted JavaScript string literal that evaluates back to
// the same text.
//
// NUL, tab, carriage return, line feed, backslash and the double quote get their
// short escapes ("\0", "\t", "\r", "\n", "\\", "\""). Characters that are invisible,
// that join onto their neighbour or that some reader might take for a line break
// are written as "\u{hex}" (lower-case hex, no leading zeros) so that the snippet
// reads unambiguously: grapheme extenders, control and format characters, line
// and paragraph separators, spaces other than U+0020, private-use, surrogate and
// unassigned code points. Everything else, non-ASCII letters included, is written
// as itself in UTF-8; the single quote is not escaped.
//
// NUL followed by an ASCII digit is written "\u{0}": "\0" followed by a digit would
// read as a legacy octal escape (a different character, or a syntax error in strict
// code).
//
// Input that is not valid UTF-8 does not fail: each ill-formed sequence (maximal
// subpart) becomes U+FFFD, which is an assigned symbol and so is written as
// itself. The result is always valid UTF-8.
[[nodiscard]] std::string quote_js_string(std::string_view utf8);

}  // namespace tovel::bridge
