/*
 * Checks, stamps and serialises the shared sign-in record, and loads it from the vault. Both
 * create and from_json test the identifier and the token before they construct a record, and
 * to_json relies on those tests when it writes the values without escaping. Loosening the allowed
 * characters therefore affects the output as well as the input.
 */
#include "tovel/signin/shared_record.h"

#include <time.h>

#include <algorithm>

#include <tovel/signin/shared_signin.h>
#include <tovel/signin/vault.h>

#include "record/record_text.h"

namespace tovel::signin {

namespace {

constexpr std::size_t user_id_max = 64;
constexpr std::size_t token_min = 16;
constexpr std::size_t token_max = 4096;

// ASCII only, whatever the locale; bytes of non-ASCII characters match none of the ranges.
bool is_alnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool user_id_valid(std::string_view id) {
  return !id.empty() && id.size() <= user_id_max &&
         std::ranges::all_of(id, [](char c) { return is_alnum(c) || c == '_' || c == '-'; });
}

bool refresh_token_valid(std::string_view token) {
  return token.size() >= token_min && token.size() <= token_max && token_chars_valid(token);
}

}  // namespace

std::int64_t now_ms() {
  timespec ts{};
  // A failed clock read or a time before 1970 gives 0, never a negative value.
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0 || ts.tv_sec < 0) return 0;
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// An empty text passes, so callers that need content check the length themselves, as
// refresh_token_valid does.
bool token_chars_valid(std::string_view text) {
  return std::ranges::all_of(text, [](char c) {
    switch (c) {
      case '+':
      case '-':
      case '.':
      case '/':
      case '=':
      case '_':
      case '~':
        return true;
      default:
        return is_alnum(c);
    }
  });
}

SharedRecord::SharedRecord(std::string user_id, std::string refresh_token, std::int64_t updated_at)
    : user_id_(std::move(user_id)),
      refresh_token_(std::move(refresh_token)),
      updated_at_(updated_at) {}

std::optional<SharedRecord> SharedRecord::create(std::string_view user_id,
                                                 std::string_view refresh_token) {
  if (!user_id_valid(user_id) || !refresh_token_valid(refresh_token)) return std::nullopt;
  return SharedRecord(std::string(user_id), std::string(refresh_token), now_ms());
}

// Keeps the time found in the text, where create stamps the current one.
std::optional<SharedRecord> SharedRecord::from_json(std::string_view text) {
  auto fields = record::parse_record_text(text);
  if (!fields || fields->v != format_version || !user_id_valid(fields->user_id) ||
      !refresh_token_valid(fields->refresh_token)) {
    return std::nullopt;
  }
  return SharedRecord(std::move(fields->user_id), std::move(fields->refresh_token),
                      fields->updated_at);
}

std::string SharedRecord::to_json() const {
  // No byte of a valid identifier or token needs escaping, so both go in verbatim.
  std::string out;
  out.reserve(64 + user_id_.size() + refresh_token_.size());
  out += R"({"v":1,"user_id":")";
  out += user_id_;
  out += R"(","refresh_token":")";
  out += refresh_token_;
  out += R"(","updated_at":)";
  out += std::to_string(updated_at_);
  out += '}';
  return out;
}

std::expected<std::optional<SharedRecord>, std::string> load_shared_record(
    const SharedSignin& signin) {
  auto text = vault_read(signin.target);
  if (!text) return std::unexpected(std::move(text.error()));
  // No entry and an entry that is not a valid record both end as an empty optional; only a failed
  // vault read is an error.
  if (!*text) return std::optional<SharedRecord>{};
  return SharedRecord::from_json(**text);
}

}  // namespace tovel::signin
