// The few Unicode rules the start-up texts need: validity, trimming and lower-casing.
#pragma once

#include <string>
#include <string_view>

namespace tovel {

[[nodiscard]] bool is_valid_utf8(std::string_view text);

// Removes leading and trailing code points with the White_Space property. The text must be
// valid UTF-8.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

// Full Unicode lower-casing, independent of the user's locale. The text must be valid UTF-8.
[[nodiscard]] std::string to_lower_full(std::string_view text);

}  // namespace tovel
