#include "tovel/signin_shell/signin_tasks.h"

#include <tovel/signin/device_lock.h>
#include <tovel/signin/shared_record.h>
#include <tovel/signin/signin_client.h>
#include <tovel/signin/vault.h>
#include <tovel/signin_shell/signin_log.h>
#include <tovel/text/unicode_text.h>

namespace tovel::signin_shell {
namespace {

namespace lib = tovel::signin;
using lib::SigninFailure;

lib::SharedSignin handle_for(std::filesystem::path directory) {
  lib::SharedSignin handle = lib::make_shared_signin();
  // The directory was computed by the calling command before the task was started.
  handle.directory = std::move(directory);
  return handle;
}

// Redeems the ticket for a client session and keeps it as the device's shared record. The
// session's access token is dropped: only the refresh token is worth sharing.
std::expected<void, SigninFailure> store_client_session(lib::SharedSignin& handle,
                                                        std::string_view ticket) {
  auto session = lib::open_client_session(handle.client, ticket);
  if (!session) return std::unexpected(lib::signin_failure_from(session.error()));
  auto record = lib::SharedRecord::create(session->user_id, session->refresh_token);
  if (!record) return std::unexpected(SigninFailure::no_vault);
  if (!lib::vault_store(handle.target, record->to_json())) {
    return std::unexpected(SigninFailure::no_vault);
  }
  return {};
}

// Every failure to take the lock, an error included, reads as busy to the page.
std::expected<lib::DeviceLock, SigninFailure> take_device_lock(const lib::SharedSignin& handle) {
  auto lock = lib::acquire_device_lock(handle.directory, handle.lock_timeout);
  if (!lock) return std::unexpected(SigninFailure::busy);
  return std::move(*lock);
}

std::expected<void, SigninFailure> mint_under_lock(lib::SharedSignin& handle,
                                                   std::string_view access_token) {
  const auto lock = take_device_lock(handle);
  if (!lock) return std::unexpected(lock.error());
  // Sent exactly as the page gave it: the site, not the shell, judges the token.
  const auto ticket = lib::mint_ticket(handle.client, access_token);
  if (!ticket) return std::unexpected(lib::signin_failure_from(ticket.error()));
  return store_client_session(handle, *ticket);
}

std::expected<void, SigninFailure> adopt_under_lock(lib::SharedSignin& handle,
                                                    std::string_view ticket) {
  const auto lock = take_device_lock(handle);
  if (!lock) return std::unexpected(lock.error());
  return store_client_session(handle, ticket);
}

std::expected<void, SigninFailure> logged(std::string_view step,
                                          std::expected<void, SigninFailure> outcome) {
  signin_log(
      std::string(step) + ": " +
      std::string(outcome ? "shared record written" : lib::signin_failure_word(outcome.error())));
  return outcome;
}

}  // namespace

std::expected<void, SigninFailure> signin_mint_task(std::string access_token,
                                                    std::filesystem::path directory) {
  lib::SharedSignin handle = handle_for(std::move(directory));
  if (text::is_blank(access_token))
    return logged("mint", std::unexpected(SigninFailure::bad_token));
  return logged("mint", mint_under_lock(handle, access_token));
}

std::expected<void, SigninFailure> signin_adopt_task(std::string ticket,
                                                     std::filesystem::path directory) {
  lib::SharedSignin handle = handle_for(std::move(directory));
  if (text::is_blank(ticket)) return logged("adopt", std::unexpected(SigninFailure::bad_ticket));
  return logged("adopt", adopt_under_lock(handle, ticket));
}

std::expected<bool, SigninFailure> signin_forget_task(std::filesystem::path directory) {
  lib::SharedSignin handle = handle_for(std::move(directory));
  const std::expected<bool, SigninFailure> removed = lib::sign_out_everywhere(handle);
  if (!removed) {
    signin_log("forget: " + std::string(lib::signin_failure_word(removed.error())));
  } else {
    signin_log(*removed ? "forget: record removed" : "forget: no record");
  }
  return removed;
}

}  // namespace tovel::signin_shell
