/*
 * Trims, tests and lower-cases UTF-8 text with ICU's property data. The forward scans advance by
 * whole steps from read_utf8_step, so they never stop inside a character.
 */
#include "tovel/text/unicode_text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>

#include <tovel/text/utf8.h>

namespace tovel::text {
namespace {

bool is_white_space(const Utf8Step& step) {
  // An ill-formed step has no code point and so counts as content.
  return step.code_point &&
         u_hasBinaryProperty(static_cast<UChar32>(*step.code_point), UCHAR_WHITE_SPACE);
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const Utf8Step step = read_utf8_step(text, begin);
    if (!is_white_space(step)) break;
    begin += step.bytes.size();
  }
  std::size_t end = text.size();
  while (end > begin) {
    auto i = static_cast<int32_t>(end);
    UChar32 c = 0;
    // Moves `i` back to the start of the last code point before `end`, never past `begin`.
    U8_PREV(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(begin), i, c);
    if (!u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
    end = static_cast<std::size_t>(i);
  }
  return text.substr(begin, end - begin);
}

bool is_blank(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const Utf8Step step = read_utf8_step(text, at);
    if (!is_white_space(step)) return false;
    at += step.bytes.size();
  }
  return true;
}

std::string to_lower_full(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // The root locale keeps "I" becoming "i" even under a Turkish locale. Full mapping can change
  // the byte length, so the result is a new string.
  unicode.toLower(icu::Locale::getRoot());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

}  // namespace tovel::text
