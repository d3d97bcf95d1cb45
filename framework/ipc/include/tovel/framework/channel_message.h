// One message that a page posted to the channel, read strictly, before anything trusts it.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tovel/framework/invoke_payload.h"

namespace tovel::framework {

enum class MessageType {
  invoke,           // a command call
  wait_for_events,  // the page waits for its next events
};

struct ChannelMessage {
  MessageType type = MessageType::invoke;
  std::string key;
  std::string command;  // invoke only
  std::string href;     // the sending document's own address, as its interface read it
  InvokePayload payload;  // invoke only: a JSON object or raw bytes; an empty object otherwise
};

// Failure texts of the channel; they reach the page that sent the message.
inline constexpr std::string_view malformed_message_text = "ipc: malformed message";
inline constexpr std::string_view wrong_key_text = "ipc: the message does not carry the invoke key";
inline constexpr std::string_view not_shown_page_text =
    "ipc: the sender is not the page the web view shows";

// A raw body travels as a string of one character from U+0000 to U+00FF per byte; these are
// its bytes, from the string's UTF-8 form, or nullopt when it holds any other character.
[[nodiscard]] std::optional<RawBody> decode_byte_string(std::string_view utf8);

// Reads the header text (and the raw body, for a raw-body call). Every field is required with
// its exact type; anything else is a malformed message.
[[nodiscard]] std::expected<ChannelMessage, std::string> parse_channel_message(
    std::string_view header, std::optional<std::span<const std::uint8_t>> raw_body);

}  // namespace tovel::framework
