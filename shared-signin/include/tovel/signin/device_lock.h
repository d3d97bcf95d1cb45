#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>

namespace tovel::signin {

enum class LockFailureKind {
  busy,   // another holder kept the lock for the whole time-out
  error,  // the directory or the lock file could not be made, or is unsafe
};

struct LockFailure {
  LockFailureKind kind;
  std::string detail;  // the system's description; empty for busy
};

// The guard of a held device lock. Releasing it removes "device.lock", but
// only while that file is still the one this guard created: a holder that lost
// the lock to the stale rule must not remove the next holder's file.
class DeviceLock {
 public:
  DeviceLock(DeviceLock&& other) noexcept;
  DeviceLock& operator=(DeviceLock&& other) noexcept;
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;
  ~DeviceLock();

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] bool armed() const { return armed_; }

  // Gives the lock up now instead of at the end of the scope; idempotent.
  void release() noexcept;

 private:
  friend std::expected<DeviceLock, LockFailure> acquire_device_lock(const std::filesystem::path&,
                                                                    std::chrono::nanoseconds);
  DeviceLock(std::filesystem::path path, int dir_fd, int file_fd);

  std::filesystem::path path_;
  int dir_fd_ = -1;
  int file_fd_ = -1;  // kept open so that the file's inode cannot be reused
  bool armed_ = false;
};

// Takes the device lock in `dir` (made if missing and set to 0700), polling
// every 40 ms. A lock file more than 20 s old counts as abandoned and is
// removed. While the guard lives, the lock file's modification time is brought
// up to now every 5 s, so that no other process takes a live holder's lock for
// abandoned however long its work takes. The directory must not be a symbolic
// link and must belong to this user. Callers treat every failure, error or
// busy, as busy.
[[nodiscard]] std::expected<DeviceLock, LockFailure> acquire_device_lock(
    const std::filesystem::path& dir, std::chrono::nanoseconds timeout);

}  // namespace tovel::signin
