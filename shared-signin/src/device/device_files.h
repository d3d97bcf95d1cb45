#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tovel::signin::device {

inline constexpr char lock_file_name[] = "device.lock";
inline constexpr char marker_file_name[] = "signed-out-at";

// An owned file descriptor, closed on scope exit.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

struct DeviceDir {
  UniqueFd fd;
  unsigned mode;  // permission bits
};

struct DirFailure {
  int error_number;  // errno of the failed step; 0 when the directory is refused
  std::string text;
};

// Opens the device directory for use through *at() calls. The directory may
// lie in the shared temporary directory, where another user could have made it
// first or planted a symbolic link, so one that is a symbolic link (however the
// path is written: trailing slashes or "." components), is not a directory or
// belongs to someone else is refused.
[[nodiscard]] std::expected<DeviceDir, DirFailure> open_device_dir(
    const std::filesystem::path& dir);

// Makes the directory and its missing parents (0777 before the umask).
[[nodiscard]] std::expected<void, std::string> make_device_dir(const std::filesystem::path& dir);

// The text of errno for a failed step, e.g. "open device.lock: Permission denied".
[[nodiscard]] std::string os_error(std::string_view step, int error_number);

}  // namespace tovel::signin::device
