/*
 * Makes the sign-in requests to the site: refreshing a session, minting a ticket, opening a client
 * session and logging out. Each builds a small JSON body and posts it through the client's
 * HttpTransport. The first three pass the reply through call to a reader for their own result type
 * and hand any error on as a NetError, while logout discards its outcome.
 */
#include <nlohmann/json.hpp>
#include <string>

#include <tovel/signin/signin_client.h>

#include "net/http_transport.h"
#include "net/signin_replies.h"
#include "text/text.h"

namespace tovel::signin {

namespace {

using namespace std::chrono_literals;

// Only strings are sent; the members are given in ascending key order, and
// the text is compact.
std::string json_object(std::initializer_list<std::pair<std::string_view, std::string>> members) {
  // Values are inserted as they are, so callers pass finished JSON text: a quoted string, or the
  // bare true that post_logout sends. The size exceeds 1 once a member has been written, which
  // puts commas only between members.
  std::string out = "{";
  for (const auto& [key, value] : members) {
    if (out.size() > 1) out += ',';
    out += text::json_quote(key);
    out += ':';
    out += value;
  }
  out += '}';
  return out;
}

std::expected<nlohmann::json, NetError> call(SigninHttpClient& client, std::string_view path,
                                             const std::string& body,
                                             std::optional<std::string_view> authorization) {
  auto response = client.transport().post_json(path, body, authorization, BodyWanted::yes);
  // Every transport failure ends up here, including an authorization value refused before sending;
  // a reply of any status goes on to read_json_response.
  if (!response) return std::unexpected(NetError::unavailable);
  return read_json_response(*response);
}

}  // namespace

SigninHttpClient::SigninHttpClient(std::unique_ptr<HttpTransport> transport)
    : transport_(std::move(transport)) {}
SigninHttpClient::SigninHttpClient(SigninHttpClient&&) noexcept = default;
SigninHttpClient& SigninHttpClient::operator=(SigninHttpClient&&) noexcept = default;
// Defaulted here, where HttpTransport is a complete type, as deleting it through a unique_ptr
// requires.
SigninHttpClient::~SigninHttpClient() = default;

SigninHttpClient signin_http_client(std::string_view site_origin) {
  // The paths below start with a slash and are appended directly, so the origin should not end in
  // one. Connecting counts towards the 8 s for the headers, and the body then gets 8 s more, so a
  // call may block for about 16 s.
  return SigninHttpClient(std::make_unique<HttpTransport>(TransportSettings{
      .site_origin = std::string(site_origin),
      .user_agent = "TovelDesktop-Signin/0.1.0",
      .connect_timeout = 4s,
      .request_timeout = 8s,
      .body_timeout = 8s,
  }));
}

std::expected<RefreshedTokens, NetError> refresh_session(SigninHttpClient& client,
                                                         std::string_view refresh_token) {
  const auto body = json_object({{"refreshToken", text::json_quote(refresh_token)}});
  const auto reply = call(client, "/api/auth/refresh", body, std::nullopt);
  if (!reply) return std::unexpected(reply.error());
  return read_refresh_reply(*reply);
}

std::expected<std::string, NetError> mint_ticket(SigninHttpClient& client,
                                                 std::string_view access_token) {
  // The access token travels in the header and not in the body; a control byte in it other than
  // tab makes the call fail as unavailable.
  const std::string authorization = "Bearer " + std::string(access_token);
  const auto body = json_object({{"panel", text::json_quote("pimo-desktop")}});
  const auto reply = call(client, "/api/sso/ticket", body, authorization);
  if (!reply) return std::unexpected(reply.error());
  return read_ticket_reply(*reply);
}

std::expected<ClientSession, NetError> open_client_session(SigninHttpClient& client,
                                                           std::string_view ticket) {
  const auto body = json_object({{"ticket", text::json_quote(ticket)}});
  const auto reply = call(client, "/api/sso/client-session", body, std::nullopt);
  if (!reply) return std::unexpected(reply.error());
  return read_client_session_reply(*reply);
}

void post_logout(SigninHttpClient& client, std::string_view refresh_token) {
  // BodyWanted::no ends the transfer once the headers are in, but the caller still waits for them,
  // up to the request time-out.
  const auto body =
      json_object({{"everywhere", "true"}, {"refreshToken", text::json_quote(refresh_token)}});
  // Whatever comes back, or fails, changes nothing for the caller.
  [[maybe_unused]] const auto ignored =
      client.transport().post_json("/api/auth/logout", body, std::nullopt, BodyWanted::no);
}

}  // namespace tovel::signin
