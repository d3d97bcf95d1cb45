#pragma once

#include <chrono>
#include <expected>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include <tovel/build_settings.h>

namespace tovel::signin {

// Why a call to the site's sign-in API failed.
enum class NetError {
  refused,      // the site answered 401 or 403
  unavailable,  // nothing was sent, no response came, or another non-2xx status
  bad_reply,    // a 2xx reply whose body could not be read, is not JSON, or lacks fields
};

enum class BodyState {
  complete,  // read to its end
  failed,    // the read timed out, the connection broke, or it was too large
  not_read,  // the status alone decided the outcome
};

// A response as the client received it.
struct HttpResponse {
  long status = 0;
  BodyState body_state = BodyState::not_read;
  std::string body;
};

struct RefreshedTokens {
  std::string token;          // the new access token
  std::string refresh_token;  // the renewed refresh token, validated by the caller
};

struct ClientSession {
  std::string user_id;  // never empty
  std::string token;
  std::string refresh_token;
};

class HttpTransport;

// A blocking HTTPS client for the sign-in API: user agent
// "TovelDesktop-Signin/0.1.0", 4 s to connect, 8 s until the status and
// headers, then 8 s for the body. https only, redirects not followed, TLS
// always verified. One caller's calls in sequence; never two at once.
class SigninHttpClient {
 public:
  explicit SigninHttpClient(std::unique_ptr<HttpTransport> transport);
  SigninHttpClient(SigninHttpClient&&) noexcept;
  SigninHttpClient& operator=(SigninHttpClient&&) noexcept;
  ~SigninHttpClient();

  // How the library's calls reach libcurl; HttpTransport is not part of the
  // public interface.
  [[nodiscard]] HttpTransport& transport() { return *transport_; }

 private:
  std::unique_ptr<HttpTransport> transport_;
};

// The configured client for the site at `site_origin` (scheme, host, no path).
[[nodiscard]] SigninHttpClient signin_http_client(
    std::string_view site_origin = tovel::build::site_origin);

// Judges a reply: 401/403 refused, other non-2xx unavailable, a 2xx body that
// is not one complete JSON value bad_reply; otherwise the value.
[[nodiscard]] std::expected<nlohmann::json, NetError> read_json_response(
    const HttpResponse& response);

// POST /api/auth/refresh {"refreshToken":...}: needs "token" and "refreshToken".
[[nodiscard]] std::expected<RefreshedTokens, NetError> refresh_session(
    SigninHttpClient& client, std::string_view refresh_token);

// POST /api/sso/ticket with "Authorization: Bearer <access>": needs a "ticket"
// of at least 16 bytes. An access token that cannot stand in a header value
// is unavailable, and nothing is sent.
[[nodiscard]] std::expected<std::string, NetError> mint_ticket(SigninHttpClient& client,
                                                               std::string_view access_token);

// POST /api/sso/client-session {"ticket":...}: needs "user" with a non-empty
// string "id", and "token" and "refreshToken".
[[nodiscard]] std::expected<ClientSession, NetError> open_client_session(SigninHttpClient& client,
                                                                         std::string_view ticket);

// POST /api/auth/logout {"everywhere":true,"refreshToken":...}; the reply is
// not read and every failure is ignored.
void post_logout(SigninHttpClient& client, std::string_view refresh_token);

}  // namespace tovel::signin
