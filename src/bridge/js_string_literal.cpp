#include "tovel/bridge/js_string_literal.h"

#include <unicode/uchar.h>

#include <cstdint>

#include <tovel/text/utf8.h>

namespace tovel::bridge {
namespace {

// Characters a reader of the snippet could not see, or could mistake for
// something else, so they are spelled out by number.
bool needs_code_point_escape(UChar32 c) {
  if (u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND)) return true;
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
    case U_UNASSIGNED:
      return true;
    case U_SPACE_SEPARATOR:
      return c != U' ';
    default:
      return false;
  }
}

void append_code_point_escape(std::string& out, UChar32 c) {
  static constexpr char digits[] = "0123456789abcdef";
  char hex[8];
  int n = 0;
  auto value = static_cast<std::uint32_t>(c);
  do {
    hex[n++] = digits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  out += "\\u{";
  while (n > 0) out += hex[--n];
  out += '}';
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string quote_js_string(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 2);
  out += '"';
  std::size_t at = 0;
  while (at < utf8.size()) {
    const text::Utf8Step step = text::read_utf8_step(utf8, at);
    at += step.bytes.size();
    if (!step.code_point) {
      out += text::replacement_character;
      continue;
    }
    const auto c = static_cast<UChar32>(*step.code_point);
    switch (c) {
      case 0:
        if (at < utf8.size() && is_ascii_digit(utf8[at])) {
          out += "\\u{0}";
        } else {
          out += "\\0";
        }
        continue;
      case U'\t':
        out += "\\t";
        continue;
      case U'\r':
        out += "\\r";
        continue;
      case U'\n':
        out += "\\n";
        continue;
      case U'\\':
        out += "\\\\";
        continue;
      case U'"':
        out += "\\\"";
        continue;
      default:
        break;
    }
    if (needs_code_point_escape(c)) {
      append_code_point_escape(out, c);
    } else {
      out.append(step.bytes);
    }
  }
  out += '"';
  return out;
}

}  // namespace tovel::bridge
