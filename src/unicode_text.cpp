#include "unicode_text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace tovel {
namespace {

// The code point starting at `at`, and the offset after it. The text is known to be valid.
UChar32 code_point_at(std::string_view text, std::size_t& at) {
  UChar32 c = 0;
  auto i = static_cast<int32_t>(at);
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int32_t>(text.size()), c);
  at = static_cast<std::size_t>(i);
  return c;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  // U8_NEXT yields a negative value for ill-formed sequences, overlong forms and surrogates.
  std::size_t at = 0;
  while (at < text.size()) {
    if (code_point_at(text, at) < 0) return false;
  }
  return true;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!u_hasBinaryProperty(code_point_at(text, next), UCHAR_WHITE_SPACE)) break;
    begin = next;
  }
  std::size_t end = text.size();
  while (end > begin) {
    auto i = static_cast<int32_t>(end);
    UChar32 c = 0;
    U8_PREV(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(begin), i, c);
    if (!u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) break;
    end = static_cast<std::size_t>(i);
  }
  return text.substr(begin, end - begin);
}

std::string to_lower_full(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  unicode.toLower(icu::Locale::getRoot());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

}  // namespace tovel
