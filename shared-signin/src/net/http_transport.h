#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <tovel/signin/signin_client.h>

#include "net/curl_library.h"

namespace tovel::signin {

struct TransportSettings {
  std::string site_origin;
  std::string user_agent;
  std::chrono::milliseconds connect_timeout;
  std::chrono::milliseconds request_timeout;  // until the status and headers
  std::chrono::milliseconds body_timeout;     // after the headers
};

// Whether the caller wants the body of a 2xx reply; other replies are never read.
enum class BodyWanted { yes, no };

struct SendFailure {};  // nothing was sent, or no response came

// One libcurl handle pair, reused for the client's calls so that connections
// can be kept. libcurl is opened and the pair made when the first request is
// sent.
class HttpTransport {
 public:
  explicit HttpTransport(TransportSettings settings);
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;
  ~HttpTransport();

  // POSTs a JSON body to origin + path. `authorization`, when given, becomes
  // the Authorization header value; it is checked before anything is sent.
  [[nodiscard]] std::expected<HttpResponse, SendFailure> post_json(
      std::string_view path, std::string_view body, std::optional<std::string_view> authorization,
      BodyWanted body_wanted);

  [[nodiscard]] const TransportSettings& settings() const { return settings_; }

 private:
  // False when libcurl cannot be opened or a handle cannot be made.
  [[nodiscard]] bool ensure_handles();

  TransportSettings settings_;
  const CurlLibrary* curl_ = nullptr;
  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
};

// True when the text may stand in a header value: no control bytes but tab.
[[nodiscard]] bool header_value_sendable(std::string_view value);

}  // namespace tovel::signin
