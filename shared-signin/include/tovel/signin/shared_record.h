#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tovel::signin {

struct SharedSignin;

// Wall-clock milliseconds since the Unix epoch; 0 when the clock reads earlier.
[[nodiscard]] std::int64_t now_ms();

// True when every byte may appear in a refresh token (letters, digits and
// + - . / = _ ~). The length rule is separate: an empty text passes here.
[[nodiscard]] bool token_chars_valid(std::string_view text);

// The sign-in that the maker's applications on one device share. Every value
// of this type has passed the field rules; the only ways to get one are
// create() and the readers.
class SharedRecord {
 public:
  static constexpr std::uint8_t format_version = 1;

  // A new record made now, or none when the identifier or token breaks its
  // rules (user id: 1-64 of [A-Za-z0-9_-]; refresh token: 16-4096 token bytes).
  [[nodiscard]] static std::optional<SharedRecord> create(std::string_view user_id,
                                                          std::string_view refresh_token);

  // Reads a stored record text strictly (object or array form). Any text that
  // is not a valid record gives none; the reason is deliberately not kept.
  [[nodiscard]] static std::optional<SharedRecord> from_json(std::string_view text);

  // The exact bytes every sharing application writes and reads:
  // {"v":1,"user_id":"...","refresh_token":"...","updated_at":N}
  [[nodiscard]] std::string to_json() const;

  [[nodiscard]] std::uint8_t v() const { return format_version; }
  [[nodiscard]] const std::string& user_id() const { return user_id_; }
  [[nodiscard]] const std::string& refresh_token() const { return refresh_token_; }
  [[nodiscard]] std::int64_t updated_at() const { return updated_at_; }

  friend bool operator==(const SharedRecord&, const SharedRecord&) = default;

 private:
  SharedRecord(std::string user_id, std::string refresh_token, std::int64_t updated_at);

  std::string user_id_;
  std::string refresh_token_;
  std::int64_t updated_at_;
};

// The shared record from the secret store: a record, none (no entry, or a
// text that is not a valid record), or the store's error text. Takes no lock.
[[nodiscard]] std::expected<std::optional<SharedRecord>, std::string> load_shared_record(
    const SharedSignin& signin);

}  // namespace tovel::signin
