#include "tovel/signin/device_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <utility>

#include "device/device_files.h"
#include "device/lock_heartbeat.h"

namespace tovel::signin {

namespace {

constexpr auto poll_interval = std::chrono::milliseconds(40);
constexpr std::int64_t stale_after_ns = 20'000'000'000;

std::int64_t to_ns(const timespec& ts) {
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Abandoned means older than 20 s by the wall clock; a time in the future
// (another clock, or a touched file) never counts.
bool is_stale(const struct stat& st) {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  return to_ns(now) - to_ns(st.st_mtim) > stale_after_ns;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void write_pid(int fd) {
  const std::string text = std::to_string(::getpid()) + "\n";
  // The content is informational; a short or failed write does not matter.
  [[maybe_unused]] const ssize_t ignored = ::write(fd, text.data(), text.size());
}

}  // namespace

DeviceLock::DeviceLock(std::filesystem::path path, int dir_fd, int file_fd)
    : path_(std::move(path)), dir_fd_(dir_fd), file_fd_(file_fd), armed_(true) {}

DeviceLock::DeviceLock(DeviceLock&& other) noexcept
    : path_(std::move(other.path_)),
      dir_fd_(std::exchange(other.dir_fd_, -1)),
      file_fd_(std::exchange(other.file_fd_, -1)),
      armed_(std::exchange(other.armed_, false)) {}

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept {
  if (this != &other) {
    release();
    path_ = std::move(other.path_);
    dir_fd_ = std::exchange(other.dir_fd_, -1);
    file_fd_ = std::exchange(other.file_fd_, -1);
    armed_ = std::exchange(other.armed_, false);
  }
  return *this;
}

DeviceLock::~DeviceLock() { release(); }

void DeviceLock::release() noexcept {
  if (file_fd_ >= 0) device::stop_refreshing(file_fd_);
  if (armed_) {
    // Our open descriptor keeps the inode alive, so a matching inode number
    // can only be our own file, never a successor that reused the number.
    struct stat own {};
    struct stat named {};
    if (::fstat(file_fd_, &own) == 0 &&
        ::fstatat(dir_fd_, device::lock_file_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        same_file(own, named)) {
      ::unlinkat(dir_fd_, device::lock_file_name, 0);
    }
    armed_ = false;
  }
  if (file_fd_ >= 0) ::close(std::exchange(file_fd_, -1));
  if (dir_fd_ >= 0) ::close(std::exchange(dir_fd_, -1));
}

std::expected<DeviceLock, LockFailure> acquire_device_lock(const std::filesystem::path& dir,
                                                           std::chrono::nanoseconds timeout) {
  const auto error = [](std::string detail) {
    return std::unexpected(LockFailure{LockFailureKind::error, std::move(detail)});
  };
  // Opening first spares the common case, an existing directory, the walk
  // over every parent that making the directories would take.
  auto device_dir = device::open_device_dir(dir);
  if (!device_dir && device_dir.error().error_number == ENOENT) {
    if (auto made = device::make_device_dir(dir); !made) return error(std::move(made.error()));
    device_dir = device::open_device_dir(dir);
  }
  if (!device_dir) return error(std::move(device_dir.error().text));
  // A failure is harmless: the directory already belongs to this user.
  if (device_dir->mode != 0700) ::fchmod(device_dir->fd.get(), 0700);
  device::UniqueFd& dir_fd = device_dir->fd;

  const auto started = std::chrono::steady_clock::now();
  for (;;) {
    // O_EXCL does not follow a symbolic link planted under the lock's name.
    const int fd = ::openat(dir_fd.get(), device::lock_file_name,
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      write_pid(fd);
      if (!device::start_refreshing(fd)) {
        // A lock that cannot be kept fresh could be lost to the stale rule mid-work.
        ::unlinkat(dir_fd.get(), device::lock_file_name, 0);
        ::close(fd);
        return error("keep device.lock fresh: no thread could be started");
      }
      return DeviceLock(dir / device::lock_file_name, dir_fd.release(), fd);
    }
    if (errno != EEXIST) return error(device::os_error("create device.lock", errno));

    struct stat st {};
    if (::fstatat(dir_fd.get(), device::lock_file_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        is_stale(st) && ::unlinkat(dir_fd.get(), device::lock_file_name, 0) == 0) {
      continue;
    }
    if (std::chrono::steady_clock::now() - started >= timeout) {
      return std::unexpected(LockFailure{LockFailureKind::busy, {}});
    }
    std::this_thread::sleep_for(poll_interval);
  }
}

}  // namespace tovel::signin
