// Any text as one chunk of an installer in base64. The decoder, fast path included, gives the
// bytes of a byte-at-a-time reference of the chunk rules, or fails where it fails, and reuses an
// output buffer without leaving anything of its old contents; the input's own bytes, encoded in
// standard base64 with line breaks, decode back to themselves.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tovel/update/base64_chunk.h>

#include "base64_encode.h"
#include "fuzz_check.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The chunk rules one byte at a time: the alphabet's 6-bit values into a 16-bit accumulator,
// a byte out whenever 8 bits are pending; white space skipped, "=" ends, anything else fails.
std::optional<Bytes> reference_decode(std::string_view text) {
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  Bytes out;
  unsigned accumulator = 0;
  unsigned pending = 0;
  for (const char c : text) {
    if (c == '\t' || c == '\n' || c == '\r' || c == ' ') continue;
    if (c == '=') break;
    const std::size_t value = alphabet.find(c);
    if (value == std::string_view::npos) return std::nullopt;
    accumulator = (accumulator * 64 + static_cast<unsigned>(value)) % 65536;
    if (pending < 2) {
      pending += 6;
    } else {
      pending -= 2;
      out.push_back(static_cast<std::uint8_t>((accumulator >> pending) % 256));
    }
  }
  return out;
}

// Standard base64 with "=" padding, a line break after every `line` characters.
std::string encode(std::string_view bytes, std::size_t line) {
  const std::string text = tovel::testing_support::base64_encode(bytes);
  std::string out;
  for (std::size_t at = 0; at < text.size(); at += line) out += text.substr(at, line) + "\r\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto decoded = tovel::update::decode_chunk_base64(text);
  const auto expected = reference_decode(text);
  FUZZ_REQUIRE(decoded.has_value() == expected.has_value());
  if (decoded) FUZZ_REQUIRE(*decoded == *expected);
  if (!decoded) FUZZ_REQUIRE(decoded.error() == "bad base64");

  // A buffer that held an earlier, longer or shorter chunk.
  Bytes reused(size % 7 == 0 ? 0 : 5 * size + 11, 0xA5);
  const bool into = tovel::update::decode_chunk_base64_into(text, reused);
  FUZZ_REQUIRE(into == expected.has_value());
  if (into) FUZZ_REQUIRE(reused == *expected);

  const std::size_t line = size == 0 ? 76 : 1 + data[0] % 80;
  const auto round_trip = tovel::update::decode_chunk_base64(encode(text, line));
  FUZZ_REQUIRE(round_trip.has_value());
  FUZZ_REQUIRE(std::string_view(reinterpret_cast<const char*>(round_trip->data()),
                                round_trip->size()) == text);
  return 0;
}
