/*
 * Decodes, checks, encodes and repairs UTF-8. decode_utf8 holds the rules for what is well-formed;
 * is_valid_utf8 and sanitize_utf8 step through the text by the length it returns, which is never
 * 0, so both loops end.
 */
#include "utf8.h"

namespace tovel::url::detail {

// pos must be below text.size(), as the lead byte is read unchecked. Each continuation byte adds
// six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
std::size_t decode_utf8(std::string_view text, std::size_t pos, char32_t& out) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    out = lead;
    return 1;
  }
  std::size_t needed = 0;
  char32_t cp = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    cp = lead & 0x0F;
    // Narrows the second byte only: E0 and F0 raise the lower bound to bar overlong forms, F4
    // lowers the upper one to stop at U+10FFFF.
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
  } else {
    out = replacement_character;
    return 1;
  }
  std::size_t length = 1;
  for (std::size_t i = 0; i < needed; ++i) {
    if (pos + length >= text.size()) {
      out = replacement_character;
      return length;
    }
    const unsigned char next = byte(pos + length);
    if (next < lower || next > upper) {
      out = replacement_character;
      // The offending byte is not counted, so it is decoded afresh: E2 82 41 gives U+FFFD for two
      // bytes, then "A".
      return length;
    }
    lower = 0x80;
    upper = 0xBF;
    cp = (cp << 6) | (next & 0x3F);
    ++length;
  }
  out = cp;
  return length;
}

bool is_valid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = decode_utf8(text, pos, cp);
    if (cp == replacement_character) {
      // U+FFFD itself is well-formed (EF BF BD); anything else that decodes to it is not.
      if (length != 3 || text.substr(pos, 3) != "\xEF\xBF\xBD") return false;
    }
    pos += length;
  }
  return true;
}

// Does no range check; cp must be a scalar value, which is all decode_utf8 yields.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string sanitize_utf8(std::string_view text) {
  std::string out;
  // Only a first estimate: a lone bad byte grows to the three bytes of U+FFFD.
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = 0;
    const std::size_t length = decode_utf8(text, pos, cp);
    append_utf8(out, cp);
    pos += length;
  }
  return out;
}

}  // namespace tovel::url::detail
