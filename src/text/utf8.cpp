#include "tovel/text/utf8.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace tovel::text {

Utf8Step read_utf8_step(std::string_view text, std::size_t at) {
  // No UTF-8 sequence is longer than four bytes, so ICU never needs to see more than that; the
  // window also keeps its 32-bit offsets away from overflow on very long texts.
  const std::string_view window = text.substr(at, std::min<std::size_t>(text.size() - at, 4));
  const auto* bytes = reinterpret_cast<const uint8_t*>(window.data());
  int32_t length = 0;
  UChar32 c = 0;
  U8_NEXT(bytes, length, static_cast<int32_t>(window.size()), c);
  Utf8Step step{window.substr(0, static_cast<std::size_t>(length)), std::nullopt};
  if (c >= 0) step.code_point = static_cast<char32_t>(c);
  return step;
}

bool is_valid_utf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const Utf8Step step = read_utf8_step(text, at);
    if (!step.code_point) return false;
    at += step.bytes.size();
  }
  return true;
}

std::string to_valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const Utf8Step step = read_utf8_step(text, at);
    out += step.code_point ? step.bytes : replacement_character;
    at += step.bytes.size();
  }
  return out;
}

}  // namespace tovel::text
