// Reading bytes that ought to be UTF-8 but may not be. Each ill-formed sequence (maximal
// subpart) counts as one unreadable step, the way browsers decode, so the U+FFFD we put in its
// place match what a page would see for the same bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tovel::text {

// U+FFFD in UTF-8: what stands for an unreadable step.
inline constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

struct Utf8Step {
  std::string_view bytes;              // at least one byte
  std::optional<char32_t> code_point;  // none when `bytes` are ill-formed
};

// The step that starts at byte `at` of `text`, which must be before its end.
[[nodiscard]] Utf8Step read_utf8_step(std::string_view text, std::size_t at);

// True when `text` has no unreadable step: no overlong form, no surrogate, nothing cut short.
[[nodiscard]] bool is_valid_utf8(std::string_view text);

// `text` with each unreadable step replaced by U+FFFD: always valid UTF-8.
[[nodiscard]] std::string to_valid_utf8(std::string_view text);

}  // namespace tovel::text
