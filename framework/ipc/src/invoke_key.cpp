/*
 * Draws a random key, keeps it as lower-case hex, compares candidates with it and writes it into a
 * script. draw_invoke_key fills the raw bytes and from_bytes turns them into the text that
 * script_with_invoke_key puts in place of the placeholder.
 */
#include "tovel/framework/invoke_key.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace tovel::framework {

bool InvokeKey::matches(std::string_view candidate) const {
  // The length of the key is no secret; the content is compared without an early exit.
  if (candidate.size() != hex_.size()) {
    return false;
  }
  unsigned char difference = 0;
  for (std::size_t i = 0; i < hex_.size(); ++i) {
    // OR keeps every differing bit, so the result is zero only when all characters agree.
    difference |= static_cast<unsigned char>(hex_[i] ^ candidate[i]);
  }
  // Keep the compiler from turning the loop into an early-exit comparison.
  asm volatile("" : "+r"(difference));
  return difference == 0;
}

InvokeKey InvokeKey::from_bytes(std::span<const unsigned char, byte_count> bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  InvokeKey key;
  for (std::size_t i = 0; i < byte_count; ++i) {
    // High half first: 0x3F becomes '3' then 'f'.
    key.hex_[2 * i] = digits[bytes[i] >> 4];
    key.hex_[2 * i + 1] = digits[bytes[i] & 0x0F];
  }
  return key;
}

std::expected<InvokeKey, std::string> draw_invoke_key() {
  std::array<unsigned char, InvokeKey::byte_count> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // getrandom may deliver fewer bytes than asked, so each round continues at filled.
    const ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      // Saved first, because building the text may change errno.
      const int error = errno;
      return std::unexpected(
          "invoke key: the system's random source failed: " + std::string(std::strerror(error)) +
          " (os error " + std::to_string(error) + ")");
    }
    filled += static_cast<std::size_t>(n);
  }
  InvokeKey key = InvokeKey::from_bytes(bytes);
  // Unlike a plain memset, this wipe is not optimised away.
  explicit_bzero(bytes.data(), bytes.size());
  return key;
}

std::expected<std::string, std::string> script_with_invoke_key(std::string_view script,
                                                               const InvokeKey& key) {
  const std::size_t at = script.find(invoke_key_placeholder);
  // Searching again from at + 1 finds a second placeholder even if it overlaps the first.
  if (at == std::string_view::npos ||
      script.find(invoke_key_placeholder, at + 1) != std::string_view::npos) {
    return std::unexpected(std::string(
        "invoke key: the page-side interface must hold its key placeholder exactly once"));
  }
  std::string out;
  out.reserve(script.size() - invoke_key_placeholder.size() + key.text().size());
  out.append(script.substr(0, at));
  out.append(key.text());
  out.append(script.substr(at + invoke_key_placeholder.size()));
  return out;
}

}  // namespace tovel::framework
