#include "fd_write.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace tovel::signin_shell {

void write_whole(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace tovel::signin_shell
