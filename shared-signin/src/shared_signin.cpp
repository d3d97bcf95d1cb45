/*
 * Assembles the sign-in context, maps failures to words and codes, and carries out the sign-out
 * for the whole device. sign_out_everywhere holds the device lock while it loads the record, posts
 * the logout, deletes the vault entry and writes the marker, in that order.
 */
#include "tovel/signin/shared_signin.h"

#include <cstdlib>

#include <tovel/signin/device_dir.h>
#include <tovel/signin/device_lock.h>
#include <tovel/signin/shared_record.h>

#include "device/device_files.h"
#include "device/signed_out_marker.h"
#include "text/text.h"

namespace tovel::signin {

SharedSignin make_shared_signin() {
  return SharedSignin{vault_target(), signin_dir(), device_lock_timeout, signin_http_client()};
}

std::string_view signin_failure_word(SigninFailure failure) {
  switch (failure) {
    case SigninFailure::busy:
      return "busy";
    case SigninFailure::refused:
      return "refused";
    case SigninFailure::no_vault:
      return "no-vault";
    case SigninFailure::bad_token:
      return "bad-token";
    case SigninFailure::bad_ticket:
      return "bad-ticket";
    case SigninFailure::unavailable:
      return "unavailable";
    case SigninFailure::bad_reply:
      return "bad-reply";
  }
  // Reached only by a value outside the enumerators.
  return "unavailable";
}

int signin_failure_code(SigninFailure failure) {
  switch (failure) {
    case SigninFailure::busy:
      return 0;
    case SigninFailure::refused:
      return 1;
    case SigninFailure::no_vault:
      return 2;
    // The failures without a code of their own share 3: bad_token, bad_ticket, unavailable and
    // bad_reply.
    default:
      return 3;
  }
}

SigninFailure signin_failure_from(NetError error) {
  switch (error) {
    case NetError::refused:
      return SigninFailure::refused;
    case NetError::unavailable:
      return SigninFailure::unavailable;
    case NetError::bad_reply:
      return SigninFailure::bad_reply;
  }
  return SigninFailure::unavailable;
}

bool shared_signin_enabled() {
  const char* value = std::getenv("TOVEL_SHARED_SIGNIN");
  if (value == nullptr) return true;
  const std::string_view text(value);
  if (!text::is_utf8(text)) return true;
  // Only a lone 0, with or without white space around it, turns the feature off; an empty value,
  // 00 or false leaves it on. The UTF-8 test comes first because the trim requires valid input.
  return text::trim_unicode_space(text) != "0";
}

std::expected<bool, SigninFailure> sign_out_everywhere(SharedSignin& signin) {
  auto lock = acquire_device_lock(signin.directory, signin.lock_timeout);
  if (!lock) return std::unexpected(SigninFailure::busy);

  const auto record = load_shared_record(signin);
  // A vault that cannot be read stops the sign-out before anything is posted or deleted.
  if (!record) return std::unexpected(SigninFailure::no_vault);
  // Comes before the delete, while the entry still exists. No outcome of the call is examined, so
  // it does not decide whether the entry is removed.
  if (*record) post_logout(signin.client, (*record)->refresh_token());

  // Also without a valid record: a text that is not one is removed too.
  if (!vault_delete(signin.target)) return std::unexpected(SigninFailure::no_vault);

  // The marker is best effort: the sign-out itself has happened.
  [[maybe_unused]] const auto made = device::make_device_dir(signin.directory);
  const auto value = device::next_signed_out_value(read_signed_out_at(signin.directory), now_ms());
  device::write_signed_out_at(signin.directory, value);

  lock->release();
  // True when a valid record was found, false when there was none or its text was not valid; both
  // are successful sign-outs.
  return record->has_value();
}

}  // namespace tovel::signin
