// Any language settings in the environment: the rest of the input split at NUL bytes gives
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG in turn, a missing piece or the single byte 0xFF an
// unset variable. As the real environment does, a value that is not UTF-8 counts as unset.
// The window title and the boot language are what the rules, written out step by step on ICU's
// own properties and case mapping, give; the boot language is two bytes or empty.
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tovel/startup/boot_language.h>
#include <tovel/startup/window_title.h>

#include "code_points.h"
#include "fuzz_check.h"

namespace {

constexpr std::array<std::string_view, 4> names = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

using Environment = std::array<std::optional<std::string>, 4>;

std::optional<std::string> value_of(const Environment& env, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return env[i];
  }
  return std::nullopt;
}

std::string encode(const std::vector<UChar32>& code_points) {
  std::string out;
  for (const UChar32 c : code_points) {
    char unit[4];
    int32_t at = 0;
    U8_APPEND_UNSAFE(unit, at, c);
    out.append(unit, static_cast<std::size_t>(at));
  }
  return out;
}

// Leading and trailing White_Space code points removed; the text is well-formed.
std::string trimmed(std::string_view text) {
  std::vector<UChar32> c = *tovel::fuzz::code_points(text);
  std::size_t begin = 0;
  std::size_t end = c.size();
  while (begin < end && u_hasBinaryProperty(c[begin], UCHAR_WHITE_SPACE)) ++begin;
  while (end > begin && u_hasBinaryProperty(c[end - 1], UCHAR_WHITE_SPACE)) --end;
  return encode({c.begin() + static_cast<std::ptrdiff_t>(begin),
                 c.begin() + static_cast<std::ptrdiff_t>(end)});
}

bool reference_is_persian(std::string_view language) {
  if (!tovel::fuzz::code_points(language)) return false;
  std::string code = trimmed(language);
  code = code.substr(0, code.find_first_of("-.@_"));
  for (char& c : code) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return code == "fa" || code == "fas" || code == "per" || code == "pes" || code == "prs";
}

std::string_view reference_title(const Environment& env) {
  std::optional<std::string> locale;
  for (const std::string_view name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const auto value = value_of(env, name);
    if (value && !trimmed(*value).empty()) {
      locale = trimmed(*value);
      break;
    }
  }
  if (!locale || *locale == "C" || *locale == "POSIX" || locale->starts_with("C.")) {
    return tovel::latin_title;
  }
  std::string deciding = *locale;
  if (const auto list = value_of(env, "LANGUAGE")) {
    std::string rest = trimmed(*list);
    for (;;) {
      const std::size_t colon = rest.find(':');
      const std::string piece = trimmed(rest.substr(0, colon));
      if (!piece.empty()) {
        deciding = piece;
        break;
      }
      if (colon == std::string::npos) break;
      rest = rest.substr(colon + 1);
    }
  }
  return reference_is_persian(deciding) ? tovel::persian_title : tovel::latin_title;
}

// Full lower-casing by ICU's C interface in the root locale.
std::string lower_case(std::string_view utf8) {
  const auto code_points_in = tovel::fuzz::code_points(utf8);
  std::vector<UChar> in;
  for (const UChar32 c : *code_points_in) {
    if (c <= 0xFFFF) {
      in.push_back(static_cast<UChar>(c));
    } else {
      in.push_back(U16_LEAD(c));
      in.push_back(U16_TRAIL(c));
    }
  }
  if (in.empty()) return {};
  std::vector<UChar> out(3 * in.size() + 8);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = u_strToLower(out.data(), static_cast<int32_t>(out.size()), in.data(),
                                      static_cast<int32_t>(in.size()), "", &status);
  FUZZ_REQUIRE(U_SUCCESS(status));
  std::vector<UChar32> code_points_out;
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U16_NEXT(out.data(), i, length, c);
    code_points_out.push_back(c);
  }
  return encode(code_points_out);
}

std::string reference_boot_language(const Environment& env) {
  for (const std::string_view name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const auto value = value_of(env, name);
    if (!value) continue;
    const std::string prefix = lower_case(value->substr(0, value->find_first_of("_.-@")));
    if (prefix.size() == 2) return prefix;
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Environment env;
  std::size_t at = 0;
  for (std::size_t i = 0; i < names.size() && at <= input.size(); ++i) {
    const std::size_t end = std::min(input.find('\0', at), input.size());
    const std::string_view piece = input.substr(at, end - at);
    at = end + 1;
    FUZZ_REQUIRE(tovel::is_persian_locale(piece) == reference_is_persian(piece));
    if (piece != "\xFF" && tovel::fuzz::code_points(piece)) env[i] = std::string(piece);
  }
  const tovel::EnvLookup lookup = [&](std::string_view name) { return value_of(env, name); };

  FUZZ_REQUIRE(tovel::title_for_locale(lookup) == reference_title(env));
  const std::string boot = tovel::boot_language(lookup);
  FUZZ_REQUIRE(boot.empty() || boot.size() == 2);
  FUZZ_REQUIRE(boot == reference_boot_language(env));
  return 0;
}
