// Writing text into a script as a JavaScript string literal.
#pragma once

#include <string>
#include <string_view>

namespace tovel {

// A double-quoted JavaScript string literal for the UTF-8 text. Quotes, backslashes and the
// usual control characters get their short escapes; characters that are invisible or that
// could change how neighbouring text reads (combining marks, controls, format characters,
// line and paragraph separators, spaces other than U+0020, private-use, surrogate and
// unassigned code points) are written as \u{...}; everything else stays as it is.
// Invalid UTF-8 bytes are written as U+FFFD.
[[nodiscard]] std::string quote_js_text(std::string_view text);

}  // namespace tovel
