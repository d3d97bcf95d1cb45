#include "tovel/framework/invoke_response.h"

#include <nlohmann/json.hpp>

namespace tovel::framework {

InvokeBody invoke_response_json(const nlohmann::json& value) {
  // Invalid UTF-8 in a string is replaced rather than thrown: an answer always reaches the page.
  return InvokeBody{value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

namespace {

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it is not one.
std::size_t utf8_sequence_length(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const auto continuation = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
  const unsigned char lead = b(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (lead == 0xE0 && b(1) < 0xA0) return 0;   // overlong
    if (lead == 0xED && b(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (lead == 0xF0 && b(1) < 0x90) return 0;   // overlong
    if (lead == 0xF4 && b(1) >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

// Failure texts can carry system messages and names from the page; the page gets text, so
// bytes that are not UTF-8 become U+FFFD.
void append_as_utf8(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const std::size_t n = utf8_sequence_length(text);
    if (n == 0) {
      out.append("\xEF\xBF\xBD");
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, n));
      text.remove_prefix(n);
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
