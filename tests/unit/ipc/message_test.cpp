#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>
#include <vector>

#include <tovel/framework/channel_message.h>
#include <tovel/framework/command_key.h>

namespace tovel::framework {
namespace {

constexpr char href[] = R"("https://app.tovel.example/app/pos")";

const InvokeKey& key() {
  static const InvokeKey k = [] {
    std::array<unsigned char, InvokeKey::byte_count> bytes{};
    bytes.fill(0x5A);
    return InvokeKey::from_bytes(bytes);
  }();
  return k;
}

// The key's field as the interface opens every message with it.
std::string key_field() { return R"({"k":")" + std::string(key().text()) + "\""; }

std::string invoke_header(std::string_view rest) {
  return key_field() + R"(,"t":"i","c":"tts_stop","h":)" + href + std::string(rest) + "}";
}

// A message and its arguments, read in the channel's order: key, header, then the arguments.
struct Read {
  ChannelMessage message;
  InvokePayload payload;
};

std::expected<Read, std::string> parse(const std::string& header,
                                       std::optional<RawBody> raw = std::nullopt) {
  auto keyed = check_invoke_key(header, key());
  if (!keyed) return std::unexpected(std::string(keyed.error()));
  auto message =
      parse_channel_message(*keyed, raw ? PostedForm::header_and_bytes : PostedForm::header_only);
  if (!message) return std::unexpected(message.error());
  if (message->type == MessageType::wait_for_events) return Read{*std::move(message), {}};
  auto payload = read_arguments(*message, std::move(raw));
  if (!payload) return std::unexpected(payload.error());
  return Read{*std::move(message), *std::move(payload)};
}

TEST(ChannelMessage, ReadsTheThreeShapes) {
  auto call = parse(invoke_header(R"(,"p":{"a":1})"));
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(call->message.type, MessageType::invoke);
  EXPECT_EQ(call->message.command, "tts_stop");
  EXPECT_EQ(call->message.href, "https://app.tovel.example/app/pos");
  EXPECT_EQ(std::get<nlohmann::json>(call->payload.body), (nlohmann::json{{"a", 1}}));

  const RawBody bytes{0, 1, 255};
  auto raw = parse(invoke_header(""), bytes);
  ASSERT_TRUE(raw) << raw.error();
  EXPECT_EQ(std::get<RawBody>(raw->payload.body), bytes);

  auto wait = parse(key_field() + R"(,"t":"e","h":)" + href + "}");
  ASSERT_TRUE(wait) << wait.error();
  EXPECT_EQ(wait->message.type, MessageType::wait_for_events);
}

TEST(ChannelMessage, TheKeyOpensTheMessageAndNothingElseCountsAsIt) {
  const std::string k(key().text());
  std::string near = k;
  near.back() = near.back() == '0' ? '1' : '0';
  std::string upper = k;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string rest = R"(,"t":"i","c":"a","h":"x","p":{}})";
  for (const std::string& header : std::initializer_list<std::string>{
           "",
           "{",
           R"({"k":")",
           R"({"k":")" + k,                          // cut off inside the field
           R"({"k":")" + near + "\"" + rest,         // one digit off
           R"({"k":")" + upper + "\"" + rest,        // the key is lower-case hexadecimal
           R"({"k":")" + k + "0\"" + rest,           // one digit too many
           R"({"k":")" + k.substr(1) + "\"" + rest,  // one too few
           R"({"k": ")" + k + "\"" + rest,           // another layout of the same field
           R"({"t":"i","k":")" + k + "\"" + rest,    // the key, but not first
           R"({"K":")" + k + "\"" + rest,
           R"(["k",")" + k + "\"]",
       }) {
    auto keyed = check_invoke_key(header, key());
    ASSERT_FALSE(keyed) << header;
    EXPECT_EQ(keyed.error(), wrong_key_text) << header;
  }
  auto keyed = check_invoke_key(key_field() + rest, key());
  ASSERT_TRUE(keyed);
  EXPECT_EQ(keyed->after_key(), rest);
}

TEST(ChannelMessage, DecodesTheStringsAsJson) {
  auto call =
      parse(key_field() +
            R"(,"t":"i","c":"a\"b\\c\/d\n\u00e9\ud83d\ude42","h":"x\u0000y","p":{"k":"\u00e9"}})");
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(call->message.command, "a\"b\\c/d\n\xC3\xA9\xF0\x9F\x99\x82");
  EXPECT_EQ(call->message.href, std::string("x\0y", 3));
  EXPECT_EQ(std::get<nlohmann::json>(call->payload.body)["k"], "\xC3\xA9");
}

TEST(ChannelMessage, RefusesEverythingElse) {
  const RawBody bytes{1};
  struct Case {
    std::string after_key;
    bool raw;
  };
  const std::string h = std::string(R"("h":)") + href;
  const std::string c_h = std::string(R"(,"c":"tts_stop",)") + h;
  for (const Case& c : std::initializer_list<Case>{
           {"", false},
           {"}", false},
           {" not json", false},
           {R"(,"t":"i")" + c_h + "}", false},             // no payload
           {R"(,"t":"i")" + c_h + R"(,"p":[1]})", false},  // payload not an object
           {R"(,"t":"i")" + c_h + R"(,"p":"x"})", false},
           {R"(,"t":"i")" + c_h + R"(,"p":{}})", true},         // payload and a raw body
           {R"(,"t":"i")" + c_h + R"(,"p":{},"x":1})", false},  // a field too many
           {R"(,"t":"i","h":"x","p":{}})", false},              // no command
           {R"(,"t":"i","c":2,"h":"x","p":{}})", false},
           {R"(,"t":"i","c":"a","h":null,"p":{}})", false},
           {R"(,"t":"x","c":"a","h":"x","p":{}})", false},
           {R"(,"t":"e",)" + h + "}", true},  // waiting carries no body
           {R"(,"t":"e",)" + h + R"(,"c":"a"})", false},
           // Only the interface's own layout: the same fields in another order are refused.
           {R"(,"c":"a","t":"i","h":"x","p":{}})", false},
           {R"(, "t":"i","c":"a","h":"x","p":{}})", false},
           // Strings that are not JSON strings.
           {R"(,"t":"i","c":"\ud800","h":"x","p":{}})", false},
           {R"(,"t":"i","c":"\udc00x","h":"x","p":{}})", false},
           {R"(,"t":"i","c":"\x41","h":"x","p":{}})", false},
           {R"(,"t":"i","c":"\u12G4","h":"x","p":{}})", false},
           {","
            R"("t":"i","c":"a)"
            "\t"
            R"(b","h":"x","p":{}})",
            false},
           {R"(,"t":"i","c":"open)", false},
           // Bytes after the arguments' one value, a NUL first among them: the JSON reader would
           // stop at the NUL and take the rest for the end of its input.
           {R"(,"t":"i")" + c_h + R"(,"p":{"a":1})" + std::string(1, '\0') + R"(garbage})", false},
           {R"(,"t":"i")" + c_h + R"(,"p":{"a":1})" + std::string(1, '\0') + "}", false},
           {R"(,"t":"i")" + c_h + R"(,"p":{"a":1} x})", false},
           {R"(,"t":"i")" + c_h + R"(,"p":{"a":1}{}})", false},
           {R"(,"t":"i")" + c_h + R"(,"p":{"a":")" + std::string(1, '\0') + R"("}})", false},
       }) {
    auto parsed = parse(key_field() + c.after_key, c.raw ? std::optional(bytes) : std::nullopt);
    ASSERT_FALSE(parsed) << c.after_key;
    EXPECT_EQ(parsed.error(), malformed_message_text) << c.after_key;
  }
  // White space after the value is JSON's own.
  EXPECT_TRUE(parse(invoke_header(R"(,"p":{"a":1} )"
                                  "\n")));
}

// Arguments nested `depth` deep: the object, then arrays inside it.
std::string nested_arguments(std::size_t depth) {
  return R"(,"p":{"a":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

TEST(ChannelMessage, BoundsWhatAKeyHolderMayMakeTheShellBuild) {
  EXPECT_TRUE(parse(invoke_header(nested_arguments(max_argument_depth))));
  auto deep = parse(invoke_header(nested_arguments(max_argument_depth + 1)));
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error(), too_deep_text);
  // Unclosed nesting is refused as soon as it is too deep, before the parser sees it.
  auto open = parse(invoke_header(R"(,"p":{"a":)" + std::string(1'000'000, '[')));
  ASSERT_FALSE(open);
  EXPECT_EQ(open.error(), too_deep_text);
  // Brackets inside strings, escaped quotes included, are text, not nesting.
  const std::string brackets(1000, '[');
  auto text =
      parse(invoke_header(R"(,"p":{"a":"\")" + brackets + R"(\\","b":"\\\")" + brackets + R"("})"));
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(std::get<nlohmann::json>(text->payload.body)["b"], "\\\"" + brackets);

  // The size counts the header and a raw body together.
  const std::string empty = invoke_header(R"(,"p":{"s":""})");
  const std::size_t room = max_message_bytes - empty.size();
  EXPECT_TRUE(parse(invoke_header(R"(,"p":{"s":")" + std::string(room, 'x') + R"("})")));
  auto large = parse(invoke_header(R"(,"p":{"s":")" + std::string(room + 1, 'x') + R"("})"));
  ASSERT_FALSE(large);
  EXPECT_EQ(large.error(), too_large_text);
  const std::string raw_header = invoke_header("");
  EXPECT_TRUE(parse(raw_header, RawBody(max_message_bytes - raw_header.size())));
  auto large_raw = parse(raw_header, RawBody(max_message_bytes - raw_header.size() + 1));
  ASSERT_FALSE(large_raw);
  EXPECT_EQ(large_raw.error(), too_large_text);
  // The limit comes before the layout: an oversized message is refused as too large even when it
  // would be malformed too.
  auto both = parse(key_field() + std::string(max_message_bytes, ' '));
  ASSERT_FALSE(both);
  EXPECT_EQ(both.error(), too_large_text);
}

TEST(ChannelMessage, ByteStringsCarryEveryByte) {
  std::string utf8;
  RawBody all;
  for (int b = 0; b < 256; ++b) {
    all.push_back(static_cast<std::uint8_t>(b));
    if (b < 0x80) {
      utf8.push_back(static_cast<char>(b));
    } else {
      utf8.push_back(static_cast<char>(0xC0 | (b >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  EXPECT_EQ(decode_byte_string(utf8), all);
  EXPECT_EQ(decode_byte_string(""), RawBody{});
  // Characters above U+00FF, and broken sequences, are no byte string.
  for (std::string bad : {"\xC4\x80", "\xE2\x82\xAC", "\xC3", "\xC3(", "\x80", "\xC1\xBF"}) {
    EXPECT_FALSE(decode_byte_string(bad)) << bad;
  }
}

TEST(CommandKey, SplitsPluginKeys) {
  struct Case {
    std::string_view key;
    std::optional<std::pair<std::string_view, std::string_view>> plugin;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"plugin:window|inner_size", std::pair{"window", "inner_size"}},
           {"plugin:event|", std::pair{"event", ""}},
           {"plugin:app", std::pair{"app", ""}},
           {"plugin:a|b|c", std::pair{"a", "b|c"}},
           {"tts_speak", std::nullopt},
           {"Plugin:app|name", std::nullopt},
           {"", std::nullopt},
       }) {
    auto parsed = plugin_key(c.key);
    ASSERT_EQ(parsed.has_value(), c.plugin.has_value()) << c.key;
    if (parsed) {
      EXPECT_EQ(parsed->plugin, c.plugin->first) << c.key;
      EXPECT_EQ(parsed->command, c.plugin->second) << c.key;
    }
  }
  EXPECT_EQ(not_found_text("plugin:app|bundle_type"), "Command plugin:app|bundle_type not found");
}

}  // namespace
}  // namespace tovel::framework
