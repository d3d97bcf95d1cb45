#include "device/device_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tovel::signin::device {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

std::string os_error(std::string_view step, int error_number) {
  std::string text(step);
  text += ": ";
  text += std::strerror(error_number);
  return text;
}

std::expected<UniqueFd, std::string> open_device_dir(const std::filesystem::path& dir) {
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno == ELOOP || errno == ENOTDIR) {
      struct stat st{};
      if (::lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        return std::unexpected("device directory is a symbolic link");
      }
    }
    return std::unexpected(os_error("open device directory", errno));
  }
  struct stat st{};
  if (::fstat(fd.get(), &st) != 0) return std::unexpected(os_error("stat device directory", errno));
  if (st.st_uid != ::geteuid()) return std::unexpected("device directory belongs to another user");
  return fd;
}

std::expected<void, std::string> make_device_dir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return std::unexpected("create device directory: " + ec.message());
  return {};
}

}  // namespace tovel::signin::device
