#include "tovel/framework/channel_message.h"

namespace tovel::framework {

namespace {

std::unexpected<std::string> malformed() { return std::unexpected(std::string(malformed_message_text)); }

const std::string* string_field(const nlohmann::json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

std::expected<ChannelMessage, std::string> parse_channel_message(
    std::string_view header, std::optional<std::span<const std::uint8_t>> raw_body) {
  nlohmann::json parsed = nlohmann::json::parse(header, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) {
    return malformed();
  }
  const std::string* type = string_field(parsed, "t");
  const std::string* key = string_field(parsed, "k");
  const std::string* href = string_field(parsed, "h");
  if (type == nullptr || key == nullptr || href == nullptr) {
    return malformed();
  }

  ChannelMessage message;
  message.key = *key;
  message.href = *href;
  if (*type == "e") {
    if (raw_body || parsed.size() != 3) {
      return malformed();
    }
    message.type = MessageType::wait_for_events;
    message.payload.body = nlohmann::json::object();
    return message;
  }
  if (*type != "i") {
    return malformed();
  }
  const std::string* command = string_field(parsed, "c");
  if (command == nullptr) {
    return malformed();
  }
  message.type = MessageType::invoke;
  message.command = *command;
  const auto payload = parsed.find("p");
  if (raw_body) {
    if (payload != parsed.end() || parsed.size() != 4) {
      return malformed();
    }
    message.payload.body = RawBody(raw_body->begin(), raw_body->end());
  } else {
    if (payload == parsed.end() || !payload->is_object() || parsed.size() != 5) {
      return malformed();
    }
    message.payload.body = std::move(*payload);
  }
  return message;
}

}  // namespace tovel::framework
