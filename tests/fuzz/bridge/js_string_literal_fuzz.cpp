// Any bytes as a value of an initialization snippet. The quoted text is valid UTF-8 and one
// JavaScript string literal, also in strict code, that evaluates to the value itself, with each
// ill-formed UTF-8 sequence read as U+FFFD the way browsers decode.
//
// The evaluation is a decoder of the string-literal grammar of ECMAScript 2023 written here, so
// that it runs inside the fuzz loop; the unit tests check a table of the same texts in node.
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <tovel/bridge/js_string_literal.h>

#include "code_points.h"
#include "fuzz_check.h"

namespace {

using Units = std::vector<char16_t>;

void append_code_point(Units& out, UChar32 c) {
  if (c <= 0xFFFF) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    out.push_back(static_cast<char16_t>(U16_LEAD(c)));
    out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
  }
}

// What a page sees for the bytes: each maximal ill-formed subpart is one U+FFFD.
Units as_decoded_by_a_browser(std::string_view bytes) {
  Units out;
  int32_t i = 0;
  const auto length = static_cast<int32_t>(bytes.size());
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT_OR_FFFD(bytes.data(), i, length, c);
    append_code_point(out, c);
  }
  return out;
}

std::optional<unsigned> hex_value(UChar32 c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

bool is_line_terminator(UChar32 c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }

// The string value of a double-quoted StringLiteral that is the whole source text, in strict
// code; none for a syntax error. Legacy octal and \8 \9 escapes are errors in strict code.
std::optional<Units> evaluate_string_literal(const std::vector<UChar32>& source) {
  std::size_t at = 0;
  const auto next = [&]() -> std::optional<UChar32> {
    if (at == source.size()) return std::nullopt;
    return source[at++];
  };
  const auto hex_digits = [&](int count) -> std::optional<unsigned> {
    unsigned value = 0;
    for (int i = 0; i < count; ++i) {
      const auto c = next();
      const auto digit = c ? hex_value(*c) : std::nullopt;
      if (!digit) return std::nullopt;
      value = value * 16 + *digit;
    }
    return value;
  };

  if (next() != UChar32{'"'}) return std::nullopt;
  Units value;
  for (;;) {
    const auto c = next();
    if (!c) return std::nullopt;
    if (*c == '"') break;
    // LS and PS may stand in a string literal; LF and CR may not.
    if (*c == '\n' || *c == '\r') return std::nullopt;
    if (*c != '\\') {
      append_code_point(value, *c);
      continue;
    }
    const auto e = next();
    if (!e) return std::nullopt;
    // The single-character escapes and what they stand for.
    constexpr std::string_view single = "'\"\\bfnrtv";
    constexpr std::u16string_view single_values = u"'\"\\\b\f\n\r\t\v";
    if (*e < 0x80 && single.find(static_cast<char>(*e)) != std::string_view::npos) {
      value.push_back(single_values[single.find(static_cast<char>(*e))]);
      continue;
    }
    switch (*e) {
      case '0':
        if (at < source.size() && source[at] >= '0' && source[at] <= '9') return std::nullopt;
        value.push_back(u'\0');
        break;
      case 'x': {
        const auto unit = hex_digits(2);
        if (!unit) return std::nullopt;
        value.push_back(static_cast<char16_t>(*unit));
        break;
      }
      case 'u': {
        if (at < source.size() && source[at] == '{') {
          ++at;
          unsigned code_point = 0;
          std::size_t digits = 0;
          while (at < source.size() && source[at] != '}') {
            const auto digit = hex_value(source[at++]);
            if (!digit) return std::nullopt;
            code_point = code_point * 16 + *digit;
            if (code_point > 0x10FFFF) return std::nullopt;
            ++digits;
          }
          if (digits == 0 || next() != UChar32{'}'}) return std::nullopt;
          append_code_point(value, static_cast<UChar32>(code_point));
        } else {
          const auto unit = hex_digits(4);
          if (!unit) return std::nullopt;
          value.push_back(static_cast<char16_t>(*unit));
        }
        break;
      }
      default:
        if (*e >= '1' && *e <= '9') return std::nullopt;
        // A line continuation adds nothing; CR LF counts as one line terminator.
        if (is_line_terminator(*e)) {
          if (*e == '\r' && at < source.size() && source[at] == '\n') ++at;
          break;
        }
        // Any other character stands for itself.
        append_code_point(value, *e);
        break;
    }
  }
  if (at != source.size()) return std::nullopt;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string quoted = tovel::bridge::quote_js_string(bytes);
  const auto source = tovel::fuzz::code_points(quoted);
  FUZZ_REQUIRE(source.has_value());
  const auto value = evaluate_string_literal(*source);
  FUZZ_REQUIRE(value.has_value());
  FUZZ_REQUIRE(*value == as_decoded_by_a_browser(bytes));
  return 0;
}
