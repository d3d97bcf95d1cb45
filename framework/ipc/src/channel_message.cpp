#include "tovel/framework/channel_message.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace tovel::framework {

namespace {

std::unexpected<std::string> malformed() {
  return std::unexpected(std::string(malformed_message_text));
}

// `c` is a Unicode scalar value: the reader joins surrogate pairs and refuses lone surrogates.
void append_utf8(std::string& out, char32_t c) {
  char bytes[U8_MAX_LENGTH];
  int32_t length = 0;
  U8_APPEND_UNSAFE(bytes, length, c);
  out.append(bytes, static_cast<std::size_t>(length));
}

// Reads the header in the one layout the page-side interface writes, field by field in its
// order. Every call passes through here, so it reads in one pass without building a JSON tree;
// anything else is malformed.
class HeaderReader {
 public:
  explicit HeaderReader(std::string_view text) : text_(text) {}

  bool literal(std::string_view expected) {
    if (!text_.substr(at_).starts_with(expected)) return false;
    at_ += expected.size();
    return true;
  }

  // A JSON string (RFC 8259), decoded to UTF-8; nullopt for anything that is not one, a lone
  // surrogate escape included.
  std::optional<std::string> string() {
    if (!literal("\"")) return std::nullopt;
    std::string out;
    // Plain characters are taken a run at a time; most strings are one run.
    std::size_t run = at_;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '"') {
        out.append(text_.substr(run, at_ - run));
        ++at_;
        return out;
      }
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        ++at_;
        continue;
      }
      out.append(text_.substr(run, at_ - run));
      ++at_;
      if (at_ == text_.size()) return std::nullopt;
      switch (text_[at_++]) {
        case '"':
          out.push_back('"');
          break;
        case '\\':
          out.push_back('\\');
          break;
        case '/':
          out.push_back('/');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u': {
          auto unit = hex4();
          if (!unit) return std::nullopt;
          char32_t code = *unit;
          if (code >= 0xDC00 && code <= 0xDFFF) return std::nullopt;
          if (code >= 0xD800 && code <= 0xDBFF) {
            if (!literal("\\u")) return std::nullopt;
            auto low = hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
            code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
          }
          append_utf8(out, code);
          break;
        }
        default:
          return std::nullopt;
      }
      run = at_;
    }
    return std::nullopt;
  }

  std::string_view rest() const { return text_.substr(at_); }

 private:
  std::optional<char32_t> hex4() {
    if (text_.size() - at_ < 4) return std::nullopt;
    char32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      value <<= 4;
      if (c >= '0' && c <= '9')
        value |= static_cast<char32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        value |= static_cast<char32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        value |= static_cast<char32_t>(c - 'A' + 10);
      else
        return std::nullopt;
    }
    return value;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

enum class JsonBounds { within, too_deep, nul_byte };

// One pass over JSON text before the parser builds anything from it: the nesting depth, and no
// NUL byte anywhere. No JSON text holds a NUL, and the parser would take one for the end of its
// input and never look at what follows. Brackets inside strings are no nesting; the parser
// refuses what is not JSON.
JsonBounds json_text_bounds(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return JsonBounds::nul_byte;
  std::size_t depth = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    switch (text[at]) {
      case '"':
        // To the closing quote, over escaped characters.
        for (at = text.find_first_of("\"\\", at + 1); at < text.size() && text[at] == '\\';
             at = text.find_first_of("\"\\", at + 2)) {
        }
        if (at >= text.size()) return JsonBounds::within;
        break;
      case '[':
      case '{':
        if (++depth > max_argument_depth) return JsonBounds::too_deep;
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return JsonBounds::within;
}

}  // namespace

std::expected<KeyedHeader, std::string_view> check_invoke_key(std::string_view header,
                                                              const InvokeKey& key) {
  constexpr std::string_view open = R"({"k":")";
  const std::size_t key_size = key.text().size();
  constexpr std::size_t field = invoke_key_field_size;
  static_assert(field == open.size() + 2 * InvokeKey::byte_count + 1);
  if (header.size() < field) return std::unexpected(wrong_key_text);
  // The framing is no secret; the key's bytes are, and matches() takes the same time wherever
  // they first differ. Both tests run, so the time says nothing about which one failed.
  const bool framed = header.starts_with(open) && header[field - 1] == '"';
  const bool keyed = key.matches(header.substr(open.size(), key_size));
  if (!(framed & keyed)) return std::unexpected(wrong_key_text);
  return KeyedHeader(header.substr(field), header.size());
}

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

std::expected<ChannelMessage, std::string> parse_channel_message(const KeyedHeader& header,
                                                                 PostedForm form) {
  if (header.size() > max_message_bytes) return std::unexpected(std::string(too_large_text));

  // After the key: ,"t":"i","c":COMMAND,"h":HREF,"p":ARGS} or ,"t":"i","c":COMMAND,"h":HREF}
  // with a raw body, or ,"t":"e","h":HREF}.
  HeaderReader in(header.after_key());
  ChannelMessage message;
  message.header_size = header.size();
  if (in.literal(R"(,"t":"i")")) {
    message.type = MessageType::invoke;
  } else if (in.literal(R"(,"t":"e")")) {
    message.type = MessageType::wait_for_events;
  } else {
    return malformed();
  }
  if (message.type == MessageType::invoke) {
    if (!in.literal(R"(,"c":)")) return malformed();
    auto command = in.string();
    if (!command) return malformed();
    message.command = *std::move(command);
  }
  if (!in.literal(R"(,"h":)")) return malformed();
  auto href = in.string();
  if (!href) return malformed();
  message.href = *std::move(href);

  const bool with_bytes = form == PostedForm::header_and_bytes;
  if (message.type == MessageType::wait_for_events || with_bytes) {
    if (in.rest() != "}") return malformed();
    if (message.type == MessageType::wait_for_events && with_bytes) return malformed();
    message.raw_body = with_bytes;
    return message;
  }
  if (!in.literal(R"(,"p":)")) return malformed();
  std::string_view args = in.rest();
  if (!args.ends_with('}')) return malformed();
  args.remove_suffix(1);
  message.arguments_json = args;
  return message;
}

std::expected<InvokePayload, std::string> read_arguments(const ChannelMessage& message,
                                                         std::optional<RawBody> raw_body) {
  if (message.raw_body) {
    if (!raw_body) return malformed();
    if (raw_body->size() > max_message_bytes - message.header_size) {
      return std::unexpected(std::string(too_large_text));
    }
    return InvokePayload{*std::move(raw_body)};
  }
  if (raw_body) return malformed();
  const std::string_view args = message.arguments_json;
  // The most common arguments need no parser.
  if (args == "{}") return InvokePayload{nlohmann::json::object()};
  switch (json_text_bounds(args)) {
    case JsonBounds::within:
      break;
    case JsonBounds::too_deep:
      return std::unexpected(std::string(too_deep_text));
    case JsonBounds::nul_byte:
      return malformed();
  }
  nlohmann::json parsed = nlohmann::json::parse(args, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return malformed();
  return InvokePayload{std::move(parsed)};
}

}  // namespace tovel::framework
