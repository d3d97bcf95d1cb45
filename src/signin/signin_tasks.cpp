#include "tovel/signin_shell/signin_tasks.h"

#include <tovel/signin/device_lock.h>
#include <tovel/signin/http_client.h>
#include <tovel/signin/shared_record.h>
#include <tovel/signin/shared_signin.h>
#include <tovel/signin/vault.h>

#include "tovel/signin_shell/blank_text.h"
#include "tovel/signin_shell/signin_handle.h"
#include "tovel/signin_shell/signin_log.h"

namespace tovel::signin_shell {
namespace {

namespace lib = tovel::signin;

std::string net_error_word(lib::NetError error) {
  switch (error) {
    case lib::NetError::refused:
      return "refused";
    case lib::NetError::unavailable:
      return "unavailable";
    case lib::NetError::bad_reply:
      return "bad-reply";
  }
  return "unavailable";
}

// Redeems the ticket for a client session and keeps it as the device's shared record. The
// session's access token is dropped: only the refresh token is worth sharing.
std::expected<void, std::string> store_client_session(const lib::SharedSignin& handle,
                                                      const std::string& ticket) {
  auto session = lib::open_client_session(handle.client, ticket);
  if (!session) return std::unexpected(net_error_word(session.error()));
  auto record = lib::SharedRecord::create(session->user_id, session->refresh_token);
  if (!record) return std::unexpected("no-vault");
  if (!lib::vault_store(handle.target, record->to_json())) return std::unexpected("no-vault");
  return {};
}

// The part of mint and adopt that holds the device lock; `ticket_for` yields the ticket to
// redeem once the lock is held.
template <typename TicketFor>
std::expected<void, std::string> store_under_lock(const lib::SharedSignin& handle,
                                                  TicketFor ticket_for) {
  auto lock = lib::acquire_device_lock(handle.directory, handle.lock_timeout);
  if (!lock) return std::unexpected("busy");
  std::expected<std::string, std::string> ticket = ticket_for(handle);
  if (!ticket) return std::unexpected(ticket.error());
  return store_client_session(handle, *ticket);
}

void log_outcome(std::string_view step, const std::expected<void, std::string>& outcome) {
  signin_log(std::string(step) + ": " + (outcome ? "shared record written" : outcome.error()));
}

}  // namespace

std::expected<void, std::string> signin_mint_task(std::string access_token,
                                                  std::filesystem::path directory) {
  const lib::SharedSignin handle = make_signin_handle(std::move(directory));
  std::expected<void, std::string> outcome;
  if (is_blank(access_token)) {
    outcome = std::unexpected("bad-token");
  } else {
    outcome = store_under_lock(handle, [&](const lib::SharedSignin& h) {
      // Sent exactly as the page gave it: the site, not the shell, judges the token.
      return lib::mint_ticket(h.client, access_token).transform_error([](lib::NetError e) {
        return net_error_word(e);
      });
    });
  }
  log_outcome("mint", outcome);
  return outcome;
}

std::expected<void, std::string> signin_adopt_task(std::string ticket,
                                                   std::filesystem::path directory) {
  const lib::SharedSignin handle = make_signin_handle(std::move(directory));
  std::expected<void, std::string> outcome;
  if (is_blank(ticket)) {
    outcome = std::unexpected("bad-ticket");
  } else {
    outcome = store_under_lock(handle, [&](const lib::SharedSignin&) {
      return std::expected<std::string, std::string>(ticket);
    });
  }
  log_outcome("adopt", outcome);
  return outcome;
}

std::expected<bool, std::string> signin_forget_task(std::filesystem::path directory) {
  const lib::SharedSignin handle = make_signin_handle(std::move(directory));
  auto removed = lib::sign_out_everywhere(handle);
  if (!removed) {
    std::string word(lib::signin_failure_word(removed.error()));
    signin_log("forget: " + word);
    return std::unexpected(std::move(word));
  }
  signin_log(*removed ? "forget: record removed" : "forget: no record");
  return *removed;
}

}  // namespace tovel::signin_shell
