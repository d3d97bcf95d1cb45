#include "tovel/signin_shell/startup_handoff.h"

#include <expected>

#include <tovel/signin/device_dir.h>
#include <tovel/signin/device_lock.h>
#include <tovel/signin/handoff_url.h>
#include <tovel/signin/shared_record.h>
#include <tovel/signin/shared_signin.h>
#include <tovel/signin/signin_client.h>
#include <tovel/signin/vault.h>
#include <tovel/signin_shell/last_signed_out_seen.h>
#include <tovel/signin_shell/signin_log.h>

namespace tovel::signin_shell {
namespace {

namespace lib = tovel::signin;

StartOutcome outcome_of(lib::NetError error) {
  return error == lib::NetError::refused ? StartOutcome::refused : StartOutcome::offline;
}

// Everything between taking the lock and building the address; the caller's guard outlives it.
std::expected<std::string, StartOutcome> hand_off_under_lock(lib::SharedSignin& handle,
                                                             std::string_view start_address) {
  auto loaded = lib::load_shared_record(handle);
  if (!loaded) return std::unexpected(StartOutcome::no_vault);
  if (!*loaded) return std::unexpected(StartOutcome::no_record);
  const lib::SharedRecord& record = **loaded;

  auto renewed = lib::refresh_session(handle.client, record.refresh_token());
  if (!renewed) {
    // A refused refresh token will never work again, for any application on the device.
    if (renewed.error() == lib::NetError::refused) (void)lib::vault_delete(handle.target);
    return std::unexpected(outcome_of(renewed.error()));
  }

  auto fresh = lib::SharedRecord::create(record.user_id(), renewed->refresh_token);
  if (!fresh) return std::unexpected(StartOutcome::no_vault);
  // The site has already rotated the refresh token: store the new one before anything else can
  // fail, or the device would be left holding a dead token.
  if (!lib::vault_store(handle.target, fresh->to_json())) {
    return std::unexpected(StartOutcome::no_vault);
  }

  auto ticket = lib::mint_ticket(handle.client, renewed->token);
  if (!ticket) {
    if (ticket.error() == lib::NetError::refused) (void)lib::vault_delete(handle.target);
    return std::unexpected(outcome_of(ticket.error()));
  }
  return lib::session_handoff_url(*ticket, lib::sanitize_next_path(start_address));
}

std::expected<std::string, StartOutcome> try_handoff(std::string_view start_address) {
  lib::SharedSignin handle = lib::make_shared_signin();
  last_signed_out_seen.exchange(lib::read_signed_out_at(handle.directory));
  auto lock = lib::acquire_device_lock(handle.directory, handle.lock_timeout);
  if (!lock) return std::unexpected(StartOutcome::busy);
  return hand_off_under_lock(handle, start_address);
  // The lock guard is released here, before the caller writes its log line.
}

}  // namespace

std::string_view start_outcome_word(StartOutcome outcome) {
  switch (outcome) {
    case StartOutcome::no_record:
      return "no-record";
    case StartOutcome::refused:
      return "refused";
    case StartOutcome::offline:
      return "offline";
    case StartOutcome::busy:
      return "busy";
    case StartOutcome::no_vault:
      return "no-vault";
  }
  return "offline";
}

std::string start_signin_handoff(std::string_view start_address) {
  if (!lib::shared_signin_enabled()) {
    signin_log("start: off");
    return std::string(start_address);
  }
  auto handoff = try_handoff(start_address);
  if (!handoff) {
    signin_log("start: own sign-in (" + std::string(start_outcome_word(handoff.error())) + ")");
    return std::string(start_address);
  }
  signin_log("start: shared session \u2192 ticket hand-off");
  return std::move(*handoff);
}

}  // namespace tovel::signin_shell
