#pragma once

#include <string_view>

namespace tovel::signin_shell {

// True when the UTF-8 text is empty or holds only Unicode white space (the White_Space
// property, so a no-break or ideographic space is blank too, a zero-width space is not). Bytes
// that are not valid UTF-8 count as content.
[[nodiscard]] bool is_blank(std::string_view text);

}  // namespace tovel::signin_shell
