#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tovel::update {

// The checked update folder and receiving file, kept open for the whole download.
struct DownloadFiles;

// The installer being handed over.
struct PendingDownload {
  std::string path;  // full path of the receiving file (operating-system bytes)
  std::shared_ptr<const DownloadFiles> files;
  std::uint64_t total = 0;     // the size the page announced, 0 for none
  std::uint64_t received = 0;  // bytes appended so far
};

// The updater's application-wide state: one download at most, behind a mutex.
// Registered empty at start-up and reached by the update commands only.
//
// Like a lock that remembers a crash, the slot refuses all later use ("state
// poisoned") once an exception has left a holder's scope while it held the lock:
// the download's fields may then be half written.
class DownloadSlot {
 public:
  class Guard {
   public:
    Guard(Guard&& other) noexcept;
    Guard& operator=(Guard&&) = delete;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard();

    // The download in progress, if any; valid while the guard lives.
    [[nodiscard]] std::optional<PendingDownload>& pending() { return slot_->pending_; }

   private:
    friend class DownloadSlot;
    Guard(DownloadSlot& slot, std::unique_lock<std::mutex> lock);

    DownloadSlot* slot_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_at_lock_;
  };

  DownloadSlot() = default;
  // For handing a new slot to the application's state store, which takes its
  // objects by value; the moved-from slot is left empty.
  DownloadSlot(DownloadSlot&& other) noexcept;
  DownloadSlot& operator=(DownloadSlot&&) = delete;

  // The held slot, or "state poisoned".
  [[nodiscard]] std::expected<Guard, std::string> lock();

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  std::optional<PendingDownload> pending_;
};

}  // namespace tovel::update
