#include "tovel/process/current_exe.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

namespace tovel::process {

std::expected<std::string, SystemError> current_exe_path() {
  std::string path(PATH_MAX, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length < 0) return std::unexpected(SystemError{errno});
  if (static_cast<std::size_t>(length) == path.size()) {
    return std::unexpected(SystemError{ENAMETOOLONG});
  }
  path.resize(static_cast<std::size_t>(length));
  return path;
}

}  // namespace tovel::process
