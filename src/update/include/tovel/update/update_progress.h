#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tovel::update {

// The event every page receives after each chunk.
inline constexpr std::string_view update_progress_event = "tovel://update-progress";

struct UpdateProgress {
  std::uint64_t received = 0;
  std::uint64_t total = 0;
  std::int32_t percent = -1;  // -1 when no total was announced
};

// received / total in whole percent, halves rounded away from zero and capped at
// 100 (a page may send more than it announced); -1 when total is 0.
[[nodiscard]] std::int32_t progress_percent(std::uint64_t received, std::uint64_t total);

// The event's payload: {"received":R,"total":T,"percent":P}, compact, keys in
// that order.
[[nodiscard]] std::string update_progress_json(const UpdateProgress& progress);

}  // namespace tovel::update
