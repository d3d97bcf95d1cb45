/*
 * Reads environment variables as UTF-8 text.
 */
#include "tovel/startup/env.h"

#include <cstdlib>

#include <tovel/text/utf8.h>

namespace tovel {

std::optional<std::string> env_var(std::string_view name) {
  // getenv needs a terminating null, which a string_view does not promise, hence the copy.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr || !text::is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

EnvLookup process_env() {
  return [](std::string_view name) { return env_var(name); };
}

}  // namespace tovel
