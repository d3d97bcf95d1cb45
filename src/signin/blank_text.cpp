#include "tovel/signin_shell/blank_text.h"

#include <cstddef>

namespace tovel::signin_shell {
namespace {

// The byte length of the UTF-8 white-space character at the front of `text`, or 0. Matching the
// encoded forms directly means malformed bytes simply never match.
std::size_t white_space_length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if ((lead >= 0x09 && lead <= 0x0D) || lead == 0x20) return 1;
  if (text.size() >= 2 && lead == 0xC2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return 2;
  if (text.size() < 3) return 0;
  const unsigned char b1 = byte(1);
  const unsigned char b2 = byte(2);
  const bool space =
      (lead == 0xE1 && b1 == 0x9A && b2 == 0x80) ||                                // U+1680
      (lead == 0xE2 && b1 == 0x80 && (b2 <= 0x8A && b2 >= 0x80)) ||                // U+2000..U+200A
      (lead == 0xE2 && b1 == 0x80 && (b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) ||  // U+2028/9, 202F
      (lead == 0xE2 && b1 == 0x81 && b2 == 0x9F) ||                                // U+205F
      (lead == 0xE3 && b1 == 0x80 && b2 == 0x80);                                  // U+3000
  return space ? 3 : 0;
}

}  // namespace

bool is_blank(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = white_space_length(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

}  // namespace tovel::signin_shell
