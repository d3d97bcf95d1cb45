/*
 * Sends one JSON POST at a time over HTTPS and reports the status and, where wanted, the body.
 * post_json prepares the reused easy handle and drives it through the multi handle until the
 * transfer ends or a deadline passes. Meanwhile on_header and on_body record what arrives in an
 * Exchange on post_json's stack, and the outcome is chosen from its flags and libcurl's result
 * code. Calls share the handles, so two threads must not use one HttpTransport at the same time.
 */
#include "net/http_transport.h"

#include <algorithm>

namespace tovel::signin {

namespace {

// A sign-in reply is a few hundred bytes; a body beyond this is not one, and
// reading it would only let a faulty server fill the memory.
constexpr std::size_t body_limit = 1 << 20;

using Clock = std::chrono::steady_clock;

struct CurlList {
  explicit CurlList(const CurlLibrary& library) : curl(library) {}
  CurlList(const CurlList&) = delete;
  CurlList& operator=(const CurlList&) = delete;
  ~CurlList() { curl.slist_free_all(list); }
  bool append(const std::string& line) {
    curl_slist* next = curl.slist_append(list, line.c_str());
    // On failure libcurl leaves the existing list as it was, so the old head is kept for the
    // destructor to free.
    if (next == nullptr) return false;
    list = next;
    return true;
  }

  const CurlLibrary& curl;
  curl_slist* list = nullptr;
};

// What the callbacks learn during one exchange.
struct Exchange {
  const CurlLibrary* curl = nullptr;
  CURL* easy = nullptr;
  BodyWanted body_wanted = BodyWanted::yes;
  long status = 0;
  bool headers_done = false;
  bool stopped_after_headers = false;
  bool body_too_large = false;
  Clock::time_point headers_at{};
  std::string body;
};

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const std::size_t length = size * count;
  const std::string_view line(data, length);
  // libcurl passes one header line per call; only the blank line that closes a header block
  // matters here.
  if (line != "\r\n" && line != "\n") return length;
  long status = 0;
  exchange.curl->easy_getinfo(exchange.easy, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 100 && status < 200) return length;  // an interim reply; the real one follows
  exchange.status = status;
  exchange.headers_done = true;
  exchange.headers_at = Clock::now();
  const bool success = status >= 200 && status <= 299;
  if (!success || exchange.body_wanted == BodyWanted::no) {
    // The status decides; the body is left unread and the transfer ends here.
    exchange.stopped_after_headers = true;
    // Returning a count other than the one offered makes libcurl abort the transfer with an error,
    // which post_json tells apart by the flag just set.
    return 0;
  }
  return length;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const std::size_t length = size * count;
  // Exactly 1048576 bytes still pass; one more aborts the transfer, and post_json then reports the
  // body as failed without handing out the part received.
  if (exchange.body.size() + length > body_limit) {
    exchange.body_too_large = true;
    return 0;
  }
  exchange.body.append(data, length);
  return length;
}

// Sets the options of one request; false when libcurl refuses one of them.
bool configure(const CurlLibrary& curl, CURL* easy, const TransportSettings& settings,
               const std::string& url, std::string_view body, const CurlList& headers,
               Exchange& exchange) {
  // After the first refusal the remaining options are skipped. The body size must be set before
  // COPYPOSTFIELDS, which copies that many bytes; the body is a string_view and need not end in a
  // null byte.
  bool ok = true;
  const auto set = [&](CURLoption option, auto value) {
    ok = ok && curl.easy_setopt(easy, option, value) == CURLE_OK;
  };
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
  set(CURLOPT_NOSIGNAL, 1L);
  // Through a proxy the tunnel's own reply would otherwise reach on_header first and be taken
  // for the site's status.
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  set(CURLOPT_USERAGENT, settings.user_agent.c_str());
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connect_timeout.count()));
  set(CURLOPT_POST, 1L);
  set(CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  set(CURLOPT_COPYPOSTFIELDS, body.data());
  set(CURLOPT_HTTPHEADER, headers.list);
  set(CURLOPT_HEADERFUNCTION, &on_header);
  set(CURLOPT_HEADERDATA, &exchange);
  set(CURLOPT_WRITEFUNCTION, &on_body);
  set(CURLOPT_WRITEDATA, &exchange);
  return ok;
}

}  // namespace

bool header_value_sendable(std::string_view value) {
  return std::ranges::none_of(value, [](char c) {
    // As a signed char, a UTF-8 byte such as 0xC3 would be negative and be refused as a control
    // byte. Refusing CR and LF keeps a value from starting a header line of its own.
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
  });
}

HttpTransport::HttpTransport(TransportSettings settings) : settings_(std::move(settings)) {}

HttpTransport::~HttpTransport() {
  if (easy_ != nullptr) curl_->easy_cleanup(easy_);
  if (multi_ != nullptr) curl_->multi_cleanup(multi_);
}

bool HttpTransport::ensure_handles() {
  if (curl_ == nullptr) curl_ = curl_library();
  if (curl_ == nullptr) return false;
  // A handle that could not be made stays null and is tried again on the next call, while one
  // already made is kept.
  if (easy_ == nullptr) easy_ = curl_->easy_init();
  if (multi_ == nullptr) multi_ = curl_->multi_init();
  return easy_ != nullptr && multi_ != nullptr;
}

std::expected<HttpResponse, SendFailure> HttpTransport::post_json(
    std::string_view path, std::string_view body, std::optional<std::string_view> authorization,
    BodyWanted body_wanted) {
  if (authorization && !header_value_sendable(*authorization)) {
    return std::unexpected(SendFailure{});
  }
  if (!ensure_handles()) return std::unexpected(SendFailure{});
  const CurlLibrary& curl = *curl_;
  CurlList headers(curl);
  // "Expect:" stops libcurl from waiting for a 100 reply before larger bodies.
  bool built = headers.append("Content-Type: application/json") && headers.append("Expect:");
  if (authorization)
    built = built && headers.append("Authorization: " + std::string(*authorization));
  if (!built) return std::unexpected(SendFailure{});

  // Clears the pointers to the previous call's header list and Exchange, which no longer exist;
  // open connections survive the reset.
  curl.easy_reset(easy_);
  Exchange exchange;
  exchange.curl = curl_;
  exchange.easy = easy_;
  exchange.body_wanted = body_wanted;
  const std::string url = settings_.site_origin + std::string(path);
  if (!configure(curl, easy_, settings_, url, body, headers, exchange)) {
    return std::unexpected(SendFailure{});
  }
  if (curl.multi_add_handle(multi_, easy_) != CURLM_OK) return std::unexpected(SendFailure{});

  // Two deadlines that libcurl's single overall time-out cannot express: one
  // until the headers have arrived (connecting included), then a fresh one for
  // the body.
  const auto started = Clock::now();
  bool timed_out = false;
  int running = 1;
  while (running > 0) {
    if (curl.multi_perform(multi_, &running) != CURLM_OK) break;
    if (running == 0) break;
    // With both time-outs at 8 s, headers that arrive after 7 s leave the body until 15 s after
    // the start.
    const auto deadline = exchange.headers_done ? exchange.headers_at + settings_.body_timeout
                                                : started + settings_.request_timeout;
    const auto now = Clock::now();
    if (now >= deadline) {
      timed_out = true;
      break;
    }
    // The cast rounds down, so 0.4 ms left would become a zero wait and a busy loop; the added
    // millisecond prevents that. The wait is capped at one second.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    curl.multi_poll(multi_, nullptr, 0,
                    static_cast<int>(std::min<long long>(wait.count() + 1, 1000)), nullptr);
  }
  // Stands unless libcurl reports the transfer as done, so a deadline or a failed multi_perform
  // cannot pass for a complete body.
  CURLcode result = CURLE_OPERATION_TIMEDOUT;
  if (!timed_out) {
    int queued = 0;
    while (CURLMsg* message = curl.multi_info_read(multi_, &queued)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
        result = message->data.result;
      }
    }
  }
  // The message data does not outlive this call, hence the result was copied first. The easy
  // handle must be detached before the next request can add it again.
  curl.multi_remove_handle(multi_, easy_);

  if (!exchange.headers_done) return std::unexpected(SendFailure{});
  HttpResponse response;
  response.status = exchange.status;
  // Tested before the result code, because the deliberate stop in on_header also ends the transfer
  // with an error.
  if (exchange.stopped_after_headers) {
    response.body_state = BodyState::not_read;
  } else if (result == CURLE_OK && !exchange.body_too_large) {
    response.body_state = BodyState::complete;
    response.body = std::move(exchange.body);
  } else {
    response.body_state = BodyState::failed;
  }
  return response;
}

}  // namespace tovel::signin
