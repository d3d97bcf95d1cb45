#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <string_view>

#include <tovel/signin/signin_client.h>
#include <tovel/signin/vault.h>

namespace tovel::signin {

// Every caller passes this time-out when taking the device lock.
inline constexpr std::chrono::nanoseconds device_lock_timeout = std::chrono::seconds(3);

// What one run of sign-in work needs; built per run, owned by its caller.
struct SharedSignin {
  VaultTarget target;
  std::filesystem::path directory;
  std::chrono::nanoseconds lock_timeout;
  SigninHttpClient client;
};

// The handle every caller builds: vault_target(), signin_dir(), 3 s and
// signin_http_client().
[[nodiscard]] SharedSignin make_shared_signin();

// The failure of a piece of sign-in work. The words are what callers print
// and hand to the page.
enum class SigninFailure {
  busy,         // the device lock was not taken in time, or taking it failed
  refused,      // the site answered 401 or 403
  no_vault,     // the secret store failed, or the values make no valid record
  bad_token,    // a blank access token
  bad_ticket,   // a blank ticket
  unavailable,  // no response, or a non-2xx status other than 401/403
  bad_reply,    // a 2xx reply that could not be read or lacked fields
};

// "busy", "refused", "no-vault", "bad-token", "bad-ticket", "unavailable", "bad-reply".
[[nodiscard]] std::string_view signin_failure_word(SigninFailure failure);

// The kind's code: 0 busy, 1 refused, 2 no-vault, 3 any other failure.
[[nodiscard]] int signin_failure_code(SigninFailure failure);

// The background tasks' word for a failed API call.
[[nodiscard]] SigninFailure signin_failure_from(NetError error);

// Sharing is on unless TOVEL_SHARED_SIGNIN is "0" (white space around it
// ignored). Read anew on every call.
[[nodiscard]] bool shared_signin_enabled();

// Under the device lock: asks the site to sign the shared refresh token out
// everywhere (outcome ignored), deletes the shared record and writes a newer
// sign-out marker. True when a record existed. Fails only with busy or no_vault.
[[nodiscard]] std::expected<bool, SigninFailure> sign_out_everywhere(SharedSignin& signin);

}  // namespace tovel::signin
