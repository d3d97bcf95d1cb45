/*
 * Validates, writes and trims UTF-8 and quotes text for JSON. decode_one is the single judge of
 * what is well formed: is_utf8 runs it over the whole text, and trim_unicode_space uses it at both
 * ends. append_utf8 goes the other way, from code point to bytes.
 */
#include "text/text.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tovel::signin::text {

namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;
};

// Decodes one code point at the start of `bytes`; none for an ill-formed one.
std::optional<Decoded> decode_one(std::string_view bytes) {
  // Unsigned, so that the masks and comparisons work on values from 0 to 255. The text must not be
  // empty, as the lead byte is read without a test.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return Decoded{lead, 1};
  std::size_t length = 0;
  char32_t cp = 0;
  // The smallest code point that needs this length. It exposes overlong forms: C0 80 decodes to 0,
  // which is below 0x80, and is refused.
  char32_t min = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (bytes.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  // The lead byte mask lets F5 to F7 through, and F4 can also exceed the Unicode range, so the
  // upper limit is tested on the result.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return Decoded{cp, length};
}

bool is_unicode_space(char32_t cp) {
  switch (cp) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

// Where the last UTF-8 sequence of a non-empty text starts, found by stepping
// back over continuation bytes.
std::size_t last_sequence_start(std::string_view utf8) {
  std::size_t start = utf8.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80) --start;
  return start;
}

}  // namespace

bool is_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto decoded = decode_one(bytes);
    if (!decoded) return false;
    // The length is at least 1, so the loop ends; an empty text counts as valid.
    bytes.remove_prefix(decoded->length);
  }
  return true;
}

// The surrogate and range limits are not checked here and are the caller's to keep. U+1F600
// becomes F0 9F 98 80.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string_view trim_unicode_space(std::string_view utf8) {
  while (!utf8.empty()) {
    const auto decoded = decode_one(utf8);
    if (!decoded || !is_unicode_space(decoded->code_point)) break;
    utf8.remove_prefix(decoded->length);
  }
  // The same from the back. For a trailing U+3000, stored as E3 80 80, the start is found two
  // bytes before the last one and all three bytes go at once. A text of white space alone is
  // already empty by now.
  while (!utf8.empty()) {
    const std::size_t start = last_sequence_start(utf8);
    const auto decoded = decode_one(utf8.substr(start));
    if (!decoded || !is_unicode_space(decoded->code_point)) break;
    utf8.remove_suffix(utf8.size() - start);
  }
  return utf8;
}

std::string json_quote(std::string_view text) {
  static constexpr std::array<char, 16> hex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                               '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  std::string out;
  // Room for the text and its two quotes; escapes make the string grow beyond it.
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out.push_back(hex[byte >> 4]);
          out.push_back(hex[byte & 0x0F]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace tovel::signin::text
