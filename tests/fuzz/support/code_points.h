// The code points of well-formed UTF-8, by ICU's reader, for the references of the fuzz targets:
// ICU refuses overlong forms, surrogates and anything above U+10FFFF.
#pragma once

#include <unicode/utf8.h>

#include <optional>
#include <string_view>
#include <vector>

namespace tovel::fuzz {

[[nodiscard]] inline std::optional<std::vector<UChar32>> code_points(std::string_view utf8) {
  std::vector<UChar32> out;
  int32_t i = 0;
  const auto length = static_cast<int32_t>(utf8.size());
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(utf8.data(), i, length, c);
    if (c < 0) return std::nullopt;
    out.push_back(c);
  }
  return out;
}

}  // namespace tovel::fuzz
