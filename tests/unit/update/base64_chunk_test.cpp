#include "tovel/update/base64_chunk.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "base64_encode.h"

namespace tovel::update {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

struct Base64Case {
  const char* name;
  std::string data;
  std::optional<std::string> decoded;  // none: "bad base64"
};

void PrintTo(const Base64Case& c, std::ostream* os) { *os << c.name; }

class Base64Table : public testing::TestWithParam<Base64Case> {};

TEST_P(Base64Table, DecodesLikeThePageExpects) {
  const auto& c = GetParam();
  const auto decoded = decode_chunk_base64(c.data);
  if (c.decoded) {
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    EXPECT_EQ(*decoded, bytes(*c.decoded));
  } else {
    EXPECT_EQ(decoded, std::unexpected(std::string("bad base64")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Update, Base64Table,
    testing::Values(
        Base64Case{"two_pads", "QQ==", "A"}, Base64Case{"one_pad", "QQ=", "A"},
        Base64Case{"no_pad", "QQ", "A"}, Base64Case{"garbage_after_pad", "QQ==garbage!", "A"},
        Base64Case{"bad_bytes_after_pad_ignored", "QQ=\xff-_", "A"},
        Base64Case{"lone_character", "Q", ""}, Base64Case{"empty", "", ""},
        Base64Case{"pad_first", "=QUJD", ""}, Base64Case{"pad_mid_group", "QU=JD", "A"},
        Base64Case{"full_group", "QUJD", "ABC"}, Base64Case{"group_and_pads", "QUJDRA==", "ABCD"},
        Base64Case{"nonzero_padding_bits_dropped", "QR==", "A"},
        Base64Case{"three_values", "QUI", "AB"},
        Base64Case{"line_breaks", "QU\r\nJD\nRA\n==", "ABCD"},
        Base64Case{"spaces_and_tabs", " Q\tU J D ", "ABC"},
        Base64Case{"all_values", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4v",
                   std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
                               "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f"
                               "\x20\x21\x22\x23\x24\x25\x26\x27\x28\x29\x2a\x2b\x2c\x2d\x2e\x2f",
                               48)},
        Base64Case{"plus_and_slash", "+/+/", "\xfb\xff\xbf"},
        Base64Case{"url_safe_minus", "QQ-A", std::nullopt},
        Base64Case{"url_safe_underscore", "QQ_A", std::nullopt},
        Base64Case{"vertical_tab", "QQ\vA", std::nullopt},
        Base64Case{"form_feed", "QQ\fA", std::nullopt},
        Base64Case{"nul", std::string("QQ\0A", 4), std::nullopt},
        Base64Case{"non_ascii", "QQ\xc3\xa9", std::nullopt},
        Base64Case{"bad_byte_late_in_long_input", std::string(4000, 'A') + "!", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The decoding rules written out literally, one byte at a time: the fast decoder
// must agree with it on every input.
std::optional<std::vector<std::uint8_t>> reference_decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  std::uint32_t acc = 0;
  unsigned n = 0;
  for (unsigned char c : text) {
    std::uint32_t v;
    if (c >= 'A' && c <= 'Z') {
      v = c - 'A';
    } else if (c >= 'a' && c <= 'z') {
      v = c - 'a' + 26;
    } else if (c >= '0' && c <= '9') {
      v = c - '0' + 52;
    } else if (c == '+') {
      v = 62;
    } else if (c == '/') {
      v = 63;
    } else if (c == '\t' || c == '\n' || c == '\r' || c == ' ') {
      continue;
    } else if (c == '=') {
      break;
    } else {
      return std::nullopt;
    }
    acc = (acc * 64 + v) % 65536;
    if (n < 2) {
      n += 6;
    } else {
      n -= 2;
      out.push_back(static_cast<std::uint8_t>((acc >> n) % 256));
    }
  }
  return out;
}

TEST(Base64Decoder, AgreesWithTheByteByByteRulesOnMixedInput) {
  // Mostly alphabet characters, so the fast path runs, with white space, "=" and
  // bad bytes sprinkled in at every offset the fast path could stop at.
  std::mt19937 random(20240601);
  const std::string sprinkles = "\t\n\r =-_!\x80\xff";
  for (int round = 0; round < 20000; ++round) {
    const std::size_t length = random() % 40;
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
      if (random() % 8 == 0) {
        text += sprinkles[random() % sprinkles.size()];
      } else {
        text += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[random() % 64];
      }
    }
    const auto expected = reference_decode(text);
    const auto decoded = decode_chunk_base64(text);
    ASSERT_EQ(decoded.has_value(), expected.has_value()) << text;
    if (expected) {
      ASSERT_EQ(*decoded, *expected) << text;
    }
  }
}

TEST(Base64Decoder, RoundTripsBinaryOfEveryLength) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> reused;
  for (std::size_t length = 0; length < 300; ++length) {
    std::vector<std::uint8_t> data(length);
    for (auto& b : data) b = static_cast<std::uint8_t>(random());
    std::string text = testing_support::base64_encode(data);
    EXPECT_EQ(decode_chunk_base64(text), data) << length;
    // Line breaks every 76 characters, as mail-style encoders write them.
    for (std::size_t at = 76; at < text.size(); at += 78) text.insert(at, "\r\n");
    ASSERT_TRUE(decode_chunk_base64_into(text, reused));
    EXPECT_EQ(reused, data) << length;
  }
}

}  // namespace
}  // namespace tovel::update
