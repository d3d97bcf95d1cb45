// What the sign-in API's replies must hold, read from their JSON values: the part of each call
// that judges what the site sent, apart from the request that fetched it.
#pragma once

#include <expected>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include <tovel/signin/signin_client.h>

namespace tovel::signin {

// The refresh reply: "token" and "refreshToken", both strings (empty ones pass).
[[nodiscard]] std::expected<RefreshedTokens, NetError> read_refresh_reply(
    const nlohmann::json& reply);

// The ticket reply: "ticket", a string of at least 16 bytes.
[[nodiscard]] std::expected<std::string, NetError> read_ticket_reply(const nlohmann::json& reply);

// The client-session reply: "user" with a non-empty string "id", and "token" and "refreshToken",
// both strings.
[[nodiscard]] std::expected<ClientSession, NetError> read_client_session_reply(
    const nlohmann::json& reply);

}  // namespace tovel::signin
