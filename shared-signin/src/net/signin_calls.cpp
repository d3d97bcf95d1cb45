#include <string>

#include "net/http_transport.h"
#include "text/text.h"
#include "tovel/signin/signin_client.h"

namespace tovel::signin {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t ticket_min = 16;

// Only strings are sent; the members are given in ascending key order, and
// the text is compact.
std::string json_object(std::initializer_list<std::pair<std::string_view, std::string>> members) {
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
  if (!response) return std::unexpected(NetError::unavailable);
  return read_json_response(*response);
}

// The member as a string, or none when it is missing or of another type.
std::optional<std::string> string_member(const nlohmann::json& value, const char* key) {
  if (!value.is_object()) return std::nullopt;
  const auto found = value.find(key);
  if (found == value.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

SigninHttpClient::SigninHttpClient(std::unique_ptr<HttpTransport> transport)
    : transport_(std::move(transport)) {}
SigninHttpClient::SigninHttpClient(SigninHttpClient&&) noexcept = default;
SigninHttpClient& SigninHttpClient::operator=(SigninHttpClient&&) noexcept = default;
SigninHttpClient::~SigninHttpClient() = default;

SigninHttpClient signin_http_client(std::string_view site_origin) {
  return SigninHttpClient(std::make_unique<HttpTransport>(TransportSettings{
      .site_origin = std::string(site_origin),
      .user_agent = "TovelDesktop-Signin/0.1.0",
      .connect_timeout = 4s,
      .request_timeout = 8s,
      .body_timeout = 8s,
  }));
}

std::expected<nlohmann::json, NetError> read_json_response(const HttpResponse& response) {
  if (response.status == 401 || response.status == 403) return std::unexpected(NetError::refused);
  if (response.status < 200 || response.status > 299) {
    return std::unexpected(NetError::unavailable);
  }
  if (response.body_state != BodyState::complete) return std::unexpected(NetError::bad_reply);
  // No JSON text holds a NUL byte, yet nlohmann's reader takes one as the end of its input and
  // would accept a value with anything behind it.
  if (response.body.find('\0') != std::string::npos) return std::unexpected(NetError::bad_reply);
  auto value = nlohmann::json::parse(response.body, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::unexpected(NetError::bad_reply);
  return value;
}

std::expected<RefreshedTokens, NetError> refresh_session(SigninHttpClient& client,
                                                         std::string_view refresh_token) {
  const auto body = json_object({{"refreshToken", text::json_quote(refresh_token)}});
  const auto reply = call(client, "/api/auth/refresh", body, std::nullopt);
  if (!reply) return std::unexpected(reply.error());
  auto token = string_member(*reply, "token");
  auto renewed = string_member(*reply, "refreshToken");
  if (!token || !renewed) return std::unexpected(NetError::bad_reply);
  return RefreshedTokens{std::move(*token), std::move(*renewed)};
}

std::expected<std::string, NetError> mint_ticket(SigninHttpClient& client,
                                                 std::string_view access_token) {
  const std::string authorization = "Bearer " + std::string(access_token);
  const auto body = json_object({{"panel", text::json_quote("pimo-desktop")}});
  const auto reply = call(client, "/api/sso/ticket", body, authorization);
  if (!reply) return std::unexpected(reply.error());
  auto ticket = string_member(*reply, "ticket");
  if (!ticket || ticket->size() < ticket_min) return std::unexpected(NetError::bad_reply);
  return std::move(*ticket);
}

std::expected<ClientSession, NetError> open_client_session(SigninHttpClient& client,
                                                           std::string_view ticket) {
  const auto body = json_object({{"ticket", text::json_quote(ticket)}});
  const auto reply = call(client, "/api/sso/client-session", body, std::nullopt);
  if (!reply) return std::unexpected(reply.error());
  const auto user = reply->is_object() ? reply->find("user") : reply->end();
  std::optional<std::string> user_id;
  if (user != reply->end()) user_id = string_member(*user, "id");
  auto token = string_member(*reply, "token");
  auto renewed = string_member(*reply, "refreshToken");
  if (!user_id || user_id->empty() || !token || !renewed) {
    return std::unexpected(NetError::bad_reply);
  }
  return ClientSession{std::move(*user_id), std::move(*token), std::move(*renewed)};
}

void post_logout(SigninHttpClient& client, std::string_view refresh_token) {
  const auto body =
      json_object({{"everywhere", "true"}, {"refreshToken", text::json_quote(refresh_token)}});
  // Whatever comes back, or fails, changes nothing for the caller.
  [[maybe_unused]] const auto ignored =
      client.transport().post_json("/api/auth/logout", body, std::nullopt, BodyWanted::no);
}

}  // namespace tovel::signin
