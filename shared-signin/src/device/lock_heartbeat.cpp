#include "device/lock_heartbeat.h"

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tovel::signin::device {
namespace {

class Heartbeat {
 public:
  bool add(int fd) {
    std::lock_guard lock(mutex_);
    if (!running_) {
      try {
        std::thread([this] { run(); }).detach();
      } catch (const std::system_error&) {
        return false;
      }
      running_ = true;
    }
    fds_.push_back(fd);
    // Waking the thread costs more than taking the lock: only an idle one needs it.
    if (idle_) wake_.notify_one();
    return true;
  }

  void remove(int fd) noexcept {
    std::lock_guard lock(mutex_);
    // The thread touches the files only while it holds the mutex, so after this the number is
    // free to be closed and reused.
    std::erase(fds_, fd);
  }

 private:
  [[noreturn]] void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      idle_ = true;
      wake_.wait(lock, [this] { return !fds_.empty(); });
      idle_ = false;
      // Every lock held now or taken meanwhile is refreshed at the end of this interval.
      const auto due = std::chrono::steady_clock::now() + lock_refresh_interval;
      while (wake_.wait_until(lock, due) != std::cv_status::timeout) {
      }
      // The open descriptor names the holder's own file, never one that replaced it.
      for (const int fd : fds_) ::futimens(fd, nullptr);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<int> fds_;
  bool running_ = false;
  bool idle_ = false;  // the thread waits for a lock to be taken
};

Heartbeat& heartbeat() {
  // Never destroyed: the detached thread may still wait on it while the process exits.
  static Heartbeat* const instance = new Heartbeat;
  return *instance;
}

}  // namespace

bool start_refreshing(int fd) { return heartbeat().add(fd); }

void stop_refreshing(int fd) noexcept { heartbeat().remove(fd); }

}  // namespace tovel::signin::device
