// A map from text keys to values that iterates in ascending byte order of the keys. The access
// tables are filled once and then only looked up, so a sorted array beats a node-based tree: a
// lookup is a binary search over contiguous keys and never allocates.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovel::framework {

template <typename V>
class OrderedMap {
 public:
  using value_type = std::pair<std::string, V>;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  // Puts `value` under `key`. A value already stored under the same key is replaced and handed
  // back, so that the caller decides what becomes of it.
  std::optional<V> insert(std::string key, V value) {
    auto it = lower_bound(key);
    if (it != entries_.end() && it->first == key) {
      std::optional<V> previous(std::move(it->second));
      it->second = std::move(value);
      return previous;
    }
    entries_.emplace(it, std::move(key), std::move(value));
    return std::nullopt;
  }

  // Exact-key lookup; nullptr when the key is absent.
  [[nodiscard]] const V* find(std::string_view key) const noexcept {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key, key_less);
    return it != entries_.end() && it->first == key ? &it->second : nullptr;
  }
  [[nodiscard]] bool contains(std::string_view key) const noexcept { return find(key) != nullptr; }

  [[nodiscard]] std::size_t size() const noexcept { return entries_.size(); }
  [[nodiscard]] bool empty() const noexcept { return entries_.empty(); }
  const_iterator begin() const noexcept { return entries_.begin(); }
  const_iterator end() const noexcept { return entries_.end(); }

 private:
  // std::string_view compares as unsigned bytes, which is the order the tables promise.
  static bool key_less(const value_type& entry, std::string_view key) noexcept {
    return std::string_view(entry.first) < key;
  }
  typename std::vector<value_type>::iterator lower_bound(std::string_view key) {
    return std::lower_bound(entries_.begin(), entries_.end(), key, key_less);
  }

  std::vector<value_type> entries_;
};

}  // namespace tovel::framework
