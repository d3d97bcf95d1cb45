// The language the page is told to start in: a two-letter code from the locale, or nothing.
#pragma once

#include <string>

#include <tovel/startup/env.h>

namespace tovel {

// Two lower-case bytes taken from LC_ALL, LC_MESSAGES or LANG (the first that gives two), or
// the empty text. LANGUAGE is not read: it only picks the window title.
[[nodiscard]] std::string boot_language(const EnvLookup& env);

}  // namespace tovel
