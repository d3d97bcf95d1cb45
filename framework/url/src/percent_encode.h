// The percent-encode sets of the URL Standard and UTF-8 percent-encoding over well-formed UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovel::url::detail {

// A set over ASCII; every byte >= 0x7F is always in it (each set includes all code points
// above U+007E), so UTF-8 sequences are encoded byte by byte.
class EncodeSet {
 public:
  constexpr EncodeSet() {
    for (unsigned c = 0; c < 0x20; ++c) add(static_cast<char>(c));
  }
  constexpr EncodeSet& add(char c) {
    bits_[static_cast<unsigned char>(c) >> 5] |= 1u << (static_cast<unsigned char>(c) & 31);
    return *this;
  }
  constexpr EncodeSet& add(std::string_view chars) {
    for (char c : chars) add(c);
    return *this;
  }
  constexpr bool contains(unsigned char c) const {
    return c >= 0x7F || (bits_[c >> 5] >> (c & 31)) & 1u;
  }

 private:
  std::array<uint32_t, 4> bits_{};
};

inline constexpr EncodeSet c0_control_set = EncodeSet();
inline constexpr EncodeSet fragment_set = EncodeSet().add(" \"<>`");
inline constexpr EncodeSet query_set = EncodeSet().add(" \"#<>");
inline constexpr EncodeSet special_query_set = EncodeSet().add(" \"#<>'");
inline constexpr EncodeSet path_set = EncodeSet().add(" \"#<>?^`{}");
inline constexpr EncodeSet userinfo_set = EncodeSet().add(" \"#<>?^`{}/:;=@[\\]|");

inline void append_percent_encoded_byte(std::string& out, unsigned char byte) {
  static constexpr char hex[] = "0123456789ABCDEF";
  out += '%';
  out += hex[byte >> 4];
  out += hex[byte & 0xF];
}

// Appends text (well-formed UTF-8) with every byte of the set percent-encoded.
inline void append_percent_encoded(std::string& out, std::string_view text, const EncodeSet& set) {
  std::size_t run = 0;  // start of the pending run of bytes that stay as they are
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (set.contains(c)) {
      out.append(text, run, i - run);
      append_percent_encoded_byte(out, c);
      run = i + 1;
    }
  }
  out.append(text, run, text.size() - run);
}

inline bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// The byte sequence percent-decoding of the URL Standard.
std::string percent_decode(std::string_view text);

}  // namespace tovel::url::detail
