#include "tovel/framework/invoke_response.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace tovel::framework {

InvokeBody invoke_response_json(const nlohmann::json& value) {
  // Invalid UTF-8 in a string is replaced rather than thrown: an answer always reaches the page.
  return InvokeBody{value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

namespace {

// Failure texts can carry system messages and names from the page; the page gets text, so
// bytes that are not UTF-8 become U+FFFD, one for each such byte.
void append_as_utf8(std::string& out, std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  std::size_t at = 0;
  while (at < text.size()) {
    // No sequence is longer than four bytes; the window also keeps ICU's 32-bit offsets small.
    const auto window = static_cast<int32_t>(std::min<std::size_t>(text.size() - at, 4));
    int32_t length = 0;
    UChar32 c = 0;
    U8_NEXT(bytes + at, length, window, c);
    if (c < 0) {
      out.append("\xEF\xBF\xBD");
      at += 1;
    } else {
      out.append(text.substr(at, static_cast<std::size_t>(length)));
      at += static_cast<std::size_t>(length);
    }
  }
}

}  // namespace

std::string encode_reply(const InvokeResult& result) {
  std::string reply;
  if (result) {
    reply.reserve(result->json.size() + 1);
    reply.push_back('o');
    reply.append(result->json);
  } else {
    reply.reserve(result.error().size() + 1);
    reply.push_back('e');
    append_as_utf8(reply, result.error());
  }
  return reply;
}

}  // namespace tovel::framework
