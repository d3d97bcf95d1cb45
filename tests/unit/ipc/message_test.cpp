#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tovel/framework/channel_message.h"
#include "tovel/framework/command_key.h"

namespace tovel::framework {
namespace {

constexpr char href[] = R"("https://app.tovel.example/app/pos")";

std::string invoke_header(std::string_view rest) {
  return std::string(R"({"t":"i","k":"K","c":"tts_stop","h":)") + href + std::string(rest) + "}";
}

TEST(ChannelMessage, ReadsTheThreeShapes) {
  auto call = parse_channel_message(invoke_header(R"(,"p":{"a":1})"), std::nullopt);
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(call->type, MessageType::invoke);
  EXPECT_EQ(call->key, "K");
  EXPECT_EQ(call->command, "tts_stop");
  EXPECT_EQ(call->href, "https://app.tovel.example/app/pos");
  EXPECT_EQ(std::get<nlohmann::json>(call->payload.body), (nlohmann::json{{"a", 1}}));

  const std::vector<std::uint8_t> bytes{0, 1, 255};
  auto raw = parse_channel_message(invoke_header(""), bytes);
  ASSERT_TRUE(raw) << raw.error();
  EXPECT_EQ(std::get<RawBody>(raw->payload.body), bytes);

  auto wait =
      parse_channel_message(std::string(R"({"t":"e","k":"K","h":)") + href + "}", std::nullopt);
  ASSERT_TRUE(wait) << wait.error();
  EXPECT_EQ(wait->type, MessageType::wait_for_events);
}

TEST(ChannelMessage, DecodesTheStringsAsJson) {
  auto call = parse_channel_message(
      R"({"t":"i","k":"K","c":"a\"b\\c\/d\n\u00e9\ud83d\ude42","h":"x\u0000y","p":{"k":"\u00e9"}})",
      std::nullopt);
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(call->command, "a\"b\\c/d\n\xC3\xA9\xF0\x9F\x99\x82");
  EXPECT_EQ(call->href, std::string("x\0y", 3));
  EXPECT_EQ(std::get<nlohmann::json>(call->payload.body)["k"], "\xC3\xA9");
}

TEST(ChannelMessage, RefusesEverythingElse) {
  const std::vector<std::uint8_t> bytes{1};
  struct Case {
    std::string header;
    bool raw;
  };
  const std::string h = std::string(R"("h":)") + href;
  for (const Case& c : std::initializer_list<Case>{
           {"", false},
           {"not json", false},
           {R"(["i"])", false},
           {invoke_header(""), false},             // no payload
           {invoke_header(R"(,"p":[1])"), false},  // payload not an object
           {invoke_header(R"(,"p":"x")"), false},
           {invoke_header(R"(,"p":{})"), true},             // payload and a raw body
           {invoke_header(R"(,"p":{},"x":1)"), false},      // a field too many
           {R"({"t":"i","k":"K","h":"x","p":{}})", false},  // no command
           {R"({"t":"i","k":1,"c":"a","h":"x","p":{}})", false},
           {R"({"t":"i","k":"K","c":2,"h":"x","p":{}})", false},
           {R"({"t":"i","k":"K","c":"a","h":null,"p":{}})", false},
           {R"({"t":"x","k":"K","c":"a","h":"x","p":{}})", false},
           {"{\"t\":\"e\",\"k\":\"K\"," + h + "}", true},  // waiting carries no body
           {"{\"t\":\"e\",\"k\":\"K\"," + h + ",\"c\":\"a\"}", false},
           // Only the interface's own layout: the same fields in another order are refused.
           {R"({"k":"K","t":"i","c":"a","h":"x","p":{}})", false},
           {R"({"t":"i", "k":"K","c":"a","h":"x","p":{}})", false},
           // Strings that are not JSON strings.
           {R"({"t":"i","k":"K","c":"\ud800","h":"x","p":{}})", false},
           {R"({"t":"i","k":"K","c":"\udc00x","h":"x","p":{}})", false},
           {R"({"t":"i","k":"K","c":"\x41","h":"x","p":{}})", false},
           {R"({"t":"i","k":"K","c":"\u12G4","h":"x","p":{}})", false},
           {"{\"t\":\"i\",\"k\":\"K\",\"c\":\"a\tb\",\"h\":\"x\",\"p\":{}}", false},
           {R"({"t":"i","k":"K","c":"open)", false},
       }) {
    auto parsed =
        parse_channel_message(c.header, c.raw ? std::optional(std::span(bytes)) : std::nullopt);
    ASSERT_FALSE(parsed) << c.header;
    EXPECT_EQ(parsed.error(), malformed_message_text) << c.header;
  }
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
