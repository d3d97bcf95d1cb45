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

std::expected<DeviceDir, DirFailure> open_device_dir(const std::filesystem::path& dir) {
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    const int error_number = errno;
    if (error_number == ELOOP || error_number == ENOTDIR) {
      struct stat st {};
      if (::lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        return std::unexpected(DirFailure{0, "device directory is a symbolic link"});
      }
    }
    return std::unexpected(
        DirFailure{error_number, os_error("open device directory", error_number)});
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    return std::unexpected(DirFailure{errno, os_error("stat device directory", errno)});
  }
  if (st.st_uid != ::geteuid()) {
    return std::unexpected(DirFailure{0, "device directory belongs to another user"});
  }
  return DeviceDir{std::move(fd), static_cast<unsigned>(st.st_mode & 07777)};
}

std::expected<void, std::string> make_device_dir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return std::unexpected("create device directory: " + ec.message());
  return {};
}

}  // namespace tovel::signin::device
