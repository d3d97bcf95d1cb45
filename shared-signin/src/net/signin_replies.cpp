#include "net/signin_replies.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace tovel::signin {

namespace {

constexpr std::size_t ticket_min = 16;

// The member as a string, or none when it is missing or of another type; a value that is not an
// object holds no members.
std::optional<std::string> string_member(const nlohmann::json& value, const char* key) {
  if (!value.is_object()) return std::nullopt;
  const auto found = value.find(key);
  if (found == value.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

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

std::expected<RefreshedTokens, NetError> read_refresh_reply(const nlohmann::json& reply) {
  auto token = string_member(reply, "token");
  auto renewed = string_member(reply, "refreshToken");
  if (!token || !renewed) return std::unexpected(NetError::bad_reply);
  return RefreshedTokens{std::move(*token), std::move(*renewed)};
}

std::expected<std::string, NetError> read_ticket_reply(const nlohmann::json& reply) {
  auto ticket = string_member(reply, "ticket");
  if (!ticket || ticket->size() < ticket_min) return std::unexpected(NetError::bad_reply);
  return std::move(*ticket);
}

std::expected<ClientSession, NetError> read_client_session_reply(const nlohmann::json& reply) {
  const auto user = reply.is_object() ? reply.find("user") : reply.end();
  std::optional<std::string> user_id;
  if (user != reply.end()) user_id = string_member(*user, "id");
  auto token = string_member(reply, "token");
  auto renewed = string_member(reply, "refreshToken");
  if (!user_id || user_id->empty() || !token || !renewed) {
    return std::unexpected(NetError::bad_reply);
  }
  return ClientSession{std::move(*user_id), std::move(*token), std::move(*renewed)};
}

}  // namespace tovel::signin
