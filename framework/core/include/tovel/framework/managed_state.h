// One application-wide state object per type, shared by every thread.
#pragma once

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace tovel::framework {

// The store behind register_managed_state and managed_state. It hands out references that
// stay valid for the store's life; the stored object guards its own contents.
class ManagedStates {
 public:
  // False, and the store unchanged, when a state of this type is already registered.
  template <class T>
  bool add(T value) {
    auto object = std::make_shared<T>(std::move(value));
    std::lock_guard lock(mutex_);
    return states_.try_emplace(std::type_index(typeid(T)), std::move(object)).second;
  }

  template <class T>
  [[nodiscard]] T* find() const {
    std::lock_guard lock(mutex_);
    auto it = states_.find(std::type_index(typeid(T)));
    return it == states_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace tovel::framework
