// The Unicode rules that the shell's texts need beyond reading UTF-8: white space and
// lower-casing, both by the Unicode properties, independent of the user's locale.
#pragma once

#include <string>
#include <string_view>

namespace tovel::text {

// Removes leading and trailing code points with the White_Space property. The text must be
// valid UTF-8.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

// True when the text is empty or holds only code points with the White_Space property, so a
// no-break or ideographic space is blank too, a zero-width space is not. Bytes that are not valid
// UTF-8 count as content.
[[nodiscard]] bool is_blank(std::string_view text);

// Full Unicode lower-casing, independent of the user's locale. The text must be valid UTF-8.
[[nodiscard]] std::string to_lower_full(std::string_view text);

}  // namespace tovel::text
