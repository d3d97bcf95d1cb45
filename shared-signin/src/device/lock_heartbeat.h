#pragma once

#include <chrono>

namespace tovel::signin::device {

// How often a held lock file's modification time is brought up to now: well inside the 20 s
// after which other processes take a lock file for abandoned.
inline constexpr std::chrono::seconds lock_refresh_interval{5};

// Keeps the open lock file `fd` fresh until stop_refreshing: a holder that is alive never loses
// the lock to the stale rule, however long its work takes, while the file of a holder that died
// still goes stale. One thread serves every lock of the process and sleeps while none is held.
// False when that thread cannot be started.
[[nodiscard]] bool start_refreshing(int fd);

// Once this returns, `fd` is not touched again and may be closed.
void stop_refreshing(int fd) noexcept;

}  // namespace tovel::signin::device
