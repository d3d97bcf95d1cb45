#include "tovel/signin_shell/signin_log.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace tovel::signin_shell {

void signin_log(std::string_view message) {
  constexpr std::string_view prefix = "[tovel-signin] ";
  std::string line;
  line.reserve(prefix.size() + message.size() + 1);
  line.append(prefix).append(message).push_back('\n');
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // Nowhere left to report a broken standard error.
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace tovel::signin_shell
