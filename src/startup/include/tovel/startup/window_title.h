// The main window's title, chosen by whether the user's first language is Persian.
#pragma once

#include <string>
#include <string_view>

#include <tovel/startup/env.h>

namespace tovel {

// "Cash register" in Persian, the kasra on the last letter of the first word included.
inline constexpr std::string_view persian_title =
    "\u0635\u0646\u062f\u0648\u0642\u0650 \u0641\u0631\u0648\u0634";
inline constexpr std::string_view latin_title = "POS";

[[nodiscard]] bool is_persian_locale(std::string_view language);

[[nodiscard]] std::string title_for_locale(const EnvLookup& env);

}  // namespace tovel
