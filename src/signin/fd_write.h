#pragma once

#include <string_view>

namespace tovel::signin_shell {

// Writes all of `text` to the file descriptor, retrying after interruptions and short writes.
// A descriptor that fails is given up on: there is nowhere left to report it.
void write_whole(int fd, std::string_view text);

}  // namespace tovel::signin_shell
