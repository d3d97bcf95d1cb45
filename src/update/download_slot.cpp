#include "tovel/update/download_slot.h"

#include <exception>
#include <utility>

#include <tovel/update/update_texts.h>

namespace tovel::update {

DownloadSlot::Guard::Guard(DownloadSlot& slot, std::unique_lock<std::mutex> lock)
    : slot_(&slot), lock_(std::move(lock)), exceptions_at_lock_(std::uncaught_exceptions()) {}

DownloadSlot::Guard::Guard(Guard&& other) noexcept
    : slot_(other.slot_),
      lock_(std::move(other.lock_)),
      exceptions_at_lock_(other.exceptions_at_lock_) {}

DownloadSlot::Guard::~Guard() {
  // Unwinding past a holder: whatever it was changing may be half done.
  if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_at_lock_) {
    slot_->poisoned_ = true;
  }
}

DownloadSlot::DownloadSlot(DownloadSlot&& other) noexcept {
  // The mutex stays with each object; only the contents move.
  std::lock_guard lock(other.mutex_);
  poisoned_ = other.poisoned_;
  pending_ = std::exchange(other.pending_, std::nullopt);
}

std::expected<DownloadSlot::Guard, std::string> DownloadSlot::lock() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (poisoned_) return std::unexpected(std::string(texts::state_poisoned));
  return Guard(*this, std::move(lock));
}

}  // namespace tovel::update
