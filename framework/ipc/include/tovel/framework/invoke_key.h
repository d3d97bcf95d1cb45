// The per-run invoke key: the secret that only the page-side interface of a main frame holds,
// and that tells the native side a message came through that interface.
#pragma once

#include <array>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace tovel::framework {

class InvokeKey {
 public:
  static constexpr std::size_t byte_count = 32;

  // The key as lower-case hexadecimal: safe to write into a script's string literal as it is.
  [[nodiscard]] std::string_view text() const { return {hex_.data(), hex_.size()}; }

  // Compares in time that does not depend on where `candidate` first differs, so that timing
  // tells a caller nothing about the key.
  [[nodiscard]] bool matches(std::string_view candidate) const;

  // From exactly `byte_count` bytes of the caller's choosing; start-up uses draw_invoke_key.
  [[nodiscard]] static InvokeKey from_bytes(std::span<const unsigned char, byte_count> bytes);

 private:
  InvokeKey() = default;
  std::array<char, 2 * byte_count> hex_{};
};

// Draws a fresh key from the operating system's random source. A failure is the system's error
// text; the framework treats it as fatal, because a guessable key would let any frame pass as
// the main page.
[[nodiscard]] std::expected<InvokeKey, std::string> draw_invoke_key();

// The placeholder in the page-side interface script that the key replaces.
inline constexpr std::string_view invoke_key_placeholder = "@TOVEL_INVOKE_KEY@";

// The script with its one placeholder replaced by the key; an error when the placeholder is
// missing or occurs more than once (the script would then run without the key, or leak it).
[[nodiscard]] std::expected<std::string, std::string> script_with_invoke_key(
    std::string_view script, const InvokeKey& key);

}  // namespace tovel::framework
