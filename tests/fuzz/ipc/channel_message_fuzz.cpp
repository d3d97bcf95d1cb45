// Any message a frame may post to the channel. The first byte chooses how it is posted: bit 0
// writes the run's key field in front of the rest, bit 1 posts it with a byte string, bit 2 adds
// a raw body made of the last N bytes (N the second byte), bit 3 instead builds a well-formed
// header from the rest, as the page-side interface would.
//
// Properties: only a header that opens with the key's field passes the key, and no other key
// does; a header the reader takes decodes its strings as a JSON reader does; arguments are read
// exactly when they are one JSON text holding an object nested at most max_argument_depth deep,
// with nothing but white space after it; a byte string decodes exactly when it holds only
// U+0000 to U+00FF, and back to the same text.
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include <tovel/framework/channel_message.h>

#include "code_points.h"
#include "fuzz_check.h"
#include "json_text.h"

namespace {

using nlohmann::ordered_json;
using namespace tovel::framework;

const InvokeKey& run_key() {
  static const InvokeKey key = [] {
    std::array<unsigned char, InvokeKey::byte_count> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 37);
    return InvokeKey::from_bytes(bytes);
  }();
  return key;
}

std::string key_field(std::string_view key_text) {
  return std::string(R"({"k":")") + std::string(key_text) + '"';
}

std::size_t nesting(const nlohmann::json& value) {
  std::size_t below = 0;
  if (value.is_structured()) {
    for (const auto& child : value) below = std::max(below, nesting(child));
  }
  return value.is_structured() ? below + 1 : 0;
}

// The header's fields after the key, as a JSON reader reads them from the same bytes: the header
// with the key's field and the arguments taken out is the text of a JSON object. The channel gets
// the header as WebKit's UTF-8 form of a string that JSON.stringify made, lone surrogates
// escaped, so only well-formed UTF-8 is compared; the reader copies other bytes as they are.
void check_fields_as_json_reads_them(std::string_view header, const ChannelMessage& message) {
  std::string_view fields = header.substr(invoke_key_field_size);
  if (message.type == MessageType::invoke && !message.raw_body) {
    const auto args_at = static_cast<std::size_t>(message.arguments_json.data() - header.data());
    FUZZ_REQUIRE(args_at + message.arguments_json.size() + 1 == header.size());
    FUZZ_REQUIRE(header.back() == '}');
    fields = header.substr(invoke_key_field_size, args_at - invoke_key_field_size);
    FUZZ_REQUIRE(fields.ends_with(R"(,"p":)"));
    fields.remove_suffix(5);
  } else {
    FUZZ_REQUIRE(fields.ends_with('}'));
    fields.remove_suffix(1);
  }
  FUZZ_REQUIRE(fields.starts_with(','));
  if (!tovel::fuzz::code_points(fields)) return;
  const std::string object_text = "{" + std::string(fields.substr(1)) + "}";
  const auto object = ordered_json::parse(object_text, nullptr, /*allow_exceptions=*/false);
  FUZZ_REQUIRE(object.is_object());
  auto member = object.begin();
  FUZZ_REQUIRE(member != object.end() && member.key() == "t");
  FUZZ_REQUIRE(*member == (message.type == MessageType::invoke ? "i" : "e"));
  if (message.type == MessageType::invoke) {
    ++member;
    FUZZ_REQUIRE(member != object.end() && member.key() == "c" && *member == message.command);
  }
  ++member;
  FUZZ_REQUIRE(member != object.end() && member.key() == "h" && *member == message.href);
  FUZZ_REQUIRE(++member == object.end());
}

void check_arguments(const ChannelMessage& message, const std::optional<RawBody>& raw_body) {
  const auto payload = read_arguments(message, raw_body);
  if (message.raw_body || raw_body) {
    FUZZ_REQUIRE(payload.has_value() == (message.raw_body && raw_body.has_value()));
    if (payload) FUZZ_REQUIRE(std::get<RawBody>(payload->body) == *raw_body);
    return;
  }
  const auto shape =
      tovel::fuzz::json_text_shape(message.arguments_json, tovel::fuzz::ByteOrderMark::skipped);
  const bool object = shape && shape->kind == '{';
  FUZZ_REQUIRE(payload.has_value() == (object && shape->depth <= max_argument_depth));
  if (object && shape->depth > max_argument_depth) {
    FUZZ_REQUIRE(payload.error() == too_deep_text);
  }
  if (!payload) return;
  const auto& args = std::get<nlohmann::json>(payload->body);
  FUZZ_REQUIRE(args.is_object());
  FUZZ_REQUIRE(nesting(args) <= max_argument_depth);
}

// Well-formed UTF-8 of U+0000 to U+00FF only, and those code points as bytes.
std::optional<RawBody> reference_byte_string(std::string_view utf8) {
  const auto characters = tovel::fuzz::code_points(utf8);
  if (!characters) return std::nullopt;
  RawBody bytes;
  for (const UChar32 c : *characters) {
    if (c > 0xFF) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(c));
  }
  return bytes;
}

void check_byte_string(std::string_view utf8) {
  const auto bytes = decode_byte_string(utf8);
  FUZZ_REQUIRE(bytes == reference_byte_string(utf8));
  if (!bytes) return;
  std::string again;
  for (const std::uint8_t b : *bytes) {
    int32_t at = 0;
    char unit[4];
    U8_APPEND_UNSAFE(unit, at, b);
    again.append(unit, static_cast<std::size_t>(at));
  }
  FUZZ_REQUIRE(again == utf8);
}

// A header as the page-side interface writes it, from the rest split at its first two NULs
// into command, address and arguments; strings in nlohmann's escapes, bit 4 of the flags
// choosing ASCII-only output.
std::string interface_header(std::string_view rest, bool ascii_only) {
  const std::size_t first = rest.find('\0');
  const std::size_t second = first == std::string_view::npos ? first : rest.find('\0', first + 1);
  const auto quoted = [&](std::string_view text) {
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', ascii_only, nlohmann::json::error_handler_t::replace);
  };
  const std::string_view command = rest.substr(0, first);
  const std::string_view href =
      first == std::string_view::npos ? "" : rest.substr(first + 1, second - first - 1);
  const std::string_view args = second == std::string_view::npos ? "{}" : rest.substr(second + 1);
  return key_field(run_key().text()) + R"(,"t":"i","c":)" + quoted(command) + R"(,"h":)" +
         quoted(href) + R"(,"p":)" + std::string(args) + "}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::optional<RawBody> raw_body;
  if ((flags & 4) != 0 && !rest.empty()) {
    const std::size_t body_size =
        std::min<std::size_t>(static_cast<std::uint8_t>(rest[0]), rest.size() - 1);
    rest.remove_prefix(1);
    const std::string_view body = rest.substr(rest.size() - body_size);
    raw_body = RawBody(body.begin(), body.end());
    rest.remove_suffix(body_size);
    check_byte_string(body);
  }
  const PostedForm form = (flags & 2) != 0 ? PostedForm::header_and_bytes : PostedForm::header_only;
  const bool built = (flags & 8) != 0;
  const std::string header = built              ? interface_header(rest, (flags & 16) != 0)
                             : (flags & 1) != 0 ? key_field(run_key().text()) + std::string(rest)
                                                : std::string(rest);

  const auto keyed = check_invoke_key(header, run_key());
  const std::string field = key_field(run_key().text());
  FUZZ_REQUIRE(keyed.has_value() == header.starts_with(field));
  if (!keyed) {
    FUZZ_REQUIRE(keyed.error() == wrong_key_text);
    return 0;
  }
  // The same header under any other key is refused: here, one hex digit of the key changed.
  std::string forged = header;
  const std::size_t digit = 6 + flags % (2 * InvokeKey::byte_count);
  forged[digit] = forged[digit] == '0' ? '1' : '0';
  FUZZ_REQUIRE(!check_invoke_key(forged, run_key()));

  const auto message = parse_channel_message(*keyed, form);
  if (built && form == PostedForm::header_only) FUZZ_REQUIRE(message.has_value());
  if (!message) {
    FUZZ_REQUIRE(message.error() == malformed_message_text);
    return 0;
  }
  FUZZ_REQUIRE(message->header_size == header.size());
  FUZZ_REQUIRE(message->raw_body == (form == PostedForm::header_and_bytes));
  check_fields_as_json_reads_them(header, *message);
  check_arguments(*message, raw_body);
  return 0;
}
