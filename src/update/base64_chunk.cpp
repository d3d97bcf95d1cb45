#include "tovel/update/base64_chunk.h"

#include <array>
#include <cstring>

#include <tovel/update/update_texts.h>

namespace tovel::update {
namespace {

// Byte classes besides the 64 values.
constexpr std::uint8_t class_invalid = 0xFF;
constexpr std::uint8_t class_skip = 0xFE;
constexpr std::uint8_t class_end = 0xFD;

constexpr std::array<std::uint8_t, 256> make_values() {
  std::array<std::uint8_t, 256> table{};
  for (auto& entry : table) entry = class_invalid;
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t v = 0; v < alphabet.size(); ++v) {
    table[static_cast<unsigned char>(alphabet[v])] = static_cast<std::uint8_t>(v);
  }
  for (char c : {'\t', '\n', '\r', ' '}) table[static_cast<unsigned char>(c)] = class_skip;
  table['='] = class_end;
  return table;
}

constexpr auto values = make_values();

// For the fast path: each byte's six bits already in place within a 24-bit group,
// so four lookups ORed together give three output bytes. Anything that is not an
// alphabet character sets bit 24, which one test catches for all four.
constexpr std::uint32_t not_a_value = 0x01000000;

constexpr std::array<std::uint32_t, 256> make_shifted(int shift) {
  std::array<std::uint32_t, 256> table{};
  for (std::size_t c = 0; c < 256; ++c) {
    table[c] = values[c] < 64 ? static_cast<std::uint32_t>(values[c]) << shift : not_a_value;
  }
  return table;
}

constexpr auto shifted0 = make_shifted(18);
constexpr auto shifted1 = make_shifted(12);
constexpr auto shifted2 = make_shifted(6);
constexpr auto shifted3 = make_shifted(0);

inline std::uint32_t group_of(const std::uint8_t* p) {
  return shifted0[p[0]] | shifted1[p[1]] | shifted2[p[2]] | shifted3[p[3]];
}

// Writes the three bytes of `group` with one four-byte store; the output buffer
// always has room for the extra byte, which the next store overwrites.
inline void store_group(std::uint8_t* out, std::uint32_t group) {
  const std::uint32_t big_endian = __builtin_bswap32(group << 8);
  std::memcpy(out, &big_endian, sizeof big_endian);
}

}  // namespace

bool decode_chunk_base64_into(std::string_view text, std::vector<std::uint8_t>& out) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* const end = p + text.size();
  // At most three bytes per four characters; the slack of three covers the
  // four-byte stores of the fast path.
  out.resize(3 * (text.size() / 4) + 3);
  std::uint8_t* o = out.data();

  // The bit accumulator of the byte-by-byte path: `pending` bits of `acc` are not
  // yet written. It cycles 0, 6, 4, 2, 0 over each group of four values.
  std::uint32_t acc = 0;
  unsigned pending = 0;

  while (p < end) {
    if (pending == 0) {
      // At a group boundary: whole groups of four alphabet characters at once.
      while (end - p >= 8) {
        const std::uint32_t a = group_of(p);
        const std::uint32_t b = group_of(p + 4);
        if ((a | b) & not_a_value) break;
        store_group(o, a);
        store_group(o + 3, b);
        o += 6;
        p += 8;
      }
      while (end - p >= 4) {
        const std::uint32_t a = group_of(p);
        if (a & not_a_value) break;
        store_group(o, a);
        o += 3;
        p += 4;
      }
      if (p == end) break;
    }
    // One byte at a time: white space, "=", a bad byte, or a partial group.
    const std::uint8_t v = values[*p++];
    if (v < 64) {
      acc = ((acc << 6) | v) & 0xFFFF;
      if (pending < 2) {
        pending += 6;
      } else {
        pending -= 2;
        *o++ = static_cast<std::uint8_t>(acc >> pending);
      }
    } else if (v == class_skip) {
      continue;
    } else if (v == class_end) {
      break;
    } else {
      return false;
    }
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return true;
}

std::expected<std::vector<std::uint8_t>, std::string> decode_chunk_base64(std::string_view text) {
  std::vector<std::uint8_t> out;
  if (!decode_chunk_base64_into(text, out)) return std::unexpected(std::string(texts::bad_base64));
  return out;
}

}  // namespace tovel::update
