#include "tovel/framework/channel_message.h"

namespace tovel::framework {

namespace {

std::unexpected<std::string> malformed() { return std::unexpected(std::string(malformed_message_text)); }

const std::string* string_field(const nlohmann::json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

std::optional<RawBody> decode_byte_string(std::string_view utf8) {
  RawBody bytes;
  bytes.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      bytes.push_back(lead);
      continue;
    }
    // U+0080 to U+00FF are the two-byte sequences C2 80 to C3 BF.
    if ((lead != 0xC2 && lead != 0xC3) || i + 1 == utf8.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(utf8[i + 1]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(((lead & 0x03) << 6) | (next & 0x3F)));
    ++i;
  }
  return bytes;
}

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
