#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovel::testing_support {

// Standard base64 with "=" padding, as a page's encoder writes it.
inline std::string base64_encode(const std::vector<std::uint8_t>& data) {
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const std::uint32_t group = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) text += alphabet[(group >> shift) & 63];
  }
  if (i + 1 == data.size()) {
    text += alphabet[data[i] >> 2];
    text += alphabet[(data[i] & 3) << 4];
    text += "==";
  } else if (i + 2 == data.size()) {
    text += alphabet[data[i] >> 2];
    text += alphabet[(data[i] & 3) << 4 | data[i + 1] >> 4];
    text += alphabet[(data[i + 1] & 15) << 2];
    text += '=';
  }
  return text;
}

inline std::string base64_encode(std::string_view text) {
  return base64_encode(std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace tovel::testing_support
