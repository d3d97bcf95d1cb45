#include "tovel/signin_shell/signin_log.h"

#include <unistd.h>

#include <string>

#include "fd_write.h"

namespace tovel::signin_shell {

void signin_log(std::string_view message) {
  constexpr std::string_view prefix = "[tovel-signin] ";
  std::string line;
  line.reserve(prefix.size() + message.size() + 1);
  line.append(prefix).append(message).push_back('\n');
  write_whole(STDERR_FILENO, line);
}

}  // namespace tovel::signin_shell
