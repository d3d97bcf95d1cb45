/*
 * Derives the start language from the locale variables.
 */
#include "tovel/startup/boot_language.h"

#include <tovel/text/unicode_text.h>

namespace tovel {

std::string boot_language(const EnvLookup& env) {
  for (std::string_view name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::optional<std::string> value = env(name);
    if (!value) continue;
    std::string_view value_text = *value;
    std::string prefix =
        text::to_lower_full(value_text.substr(0, value_text.find_first_of("_.-@")));
    // "en_US.UTF-8" gives "en"; a prefix of another length, such as "C" or "fil", passes the
    // choice to the next variable.
    if (prefix.size() == 2) return prefix;
  }
  return {};
}

}  // namespace tovel
