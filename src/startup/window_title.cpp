#include "tovel/startup/window_title.h"

#include <array>
#include <optional>

#include <tovel/text/unicode_text.h>
#include <tovel/text/utf8.h>

namespace tovel {
namespace {

constexpr std::array<std::string_view, 5> persian_codes = {"fa", "fas", "per", "pes", "prs"};

// The locale that decides: the first of LC_ALL, LC_MESSAGES and LANG with a non-blank value.
std::optional<std::string> effective_locale(const EnvLookup& env) {
  for (std::string_view name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::optional<std::string> value = env(name);
    if (!value) continue;
    std::string_view trimmed = text::trim_white_space(*value);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return std::nullopt;
}

// The first non-blank entry of the LANGUAGE priority list, trimmed.
std::optional<std::string> first_listed_language(const EnvLookup& env) {
  std::optional<std::string> value = env("LANGUAGE");
  if (!value) return std::nullopt;
  std::string_view list = text::trim_white_space(*value);
  while (!list.empty()) {
    std::size_t colon = list.find(':');
    std::string_view piece = text::trim_white_space(list.substr(0, colon));
    if (!piece.empty()) return std::string(piece);
    if (colon == list.npos) break;
    list.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

}  // namespace

bool is_persian_locale(std::string_view language) {
  const std::string_view trimmed =
      text::is_valid_utf8(language) ? text::trim_white_space(language) : std::string_view();
  if (trimmed.empty()) return false;
  std::string code(trimmed.substr(0, trimmed.find_first_of("-.@_")));
  for (char& c : code) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (std::string_view persian : persian_codes) {
    if (code == persian) return true;
  }
  return false;
}

std::string title_for_locale(const EnvLookup& env) {
  std::optional<std::string> locale = effective_locale(env);
  // The C locale says nothing about the user's language, so the priority list is not read.
  if (!locale || *locale == "C" || *locale == "POSIX" || locale->starts_with("C.")) {
    return std::string(latin_title);
  }
  std::optional<std::string> deciding = first_listed_language(env);
  return std::string(is_persian_locale(deciding ? *deciding : *locale) ? persian_title
                                                                       : latin_title);
}

}  // namespace tovel
