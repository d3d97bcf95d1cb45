/*
 * Splits a prefixed command key into plugin and command, and words the not-found answer.
 */
#include "tovel/framework/command_key.h"

#include <tovel/framework/access_check.h>

namespace tovel::framework {

std::optional<PluginKey> plugin_key(std::string_view key) {
  if (!key.starts_with(plugin_key_prefix)) {
    return std::nullopt;
  }
  key.remove_prefix(plugin_key_prefix.size());
  const std::size_t bar = key.find('|');
  if (bar == std::string_view::npos) {
    return PluginKey{.plugin = key, .command = {}};
  }
  // Only the first bar splits: after the prefix, "a|b|c" gives plugin "a" and command "b|c".
  return PluginKey{.plugin = key.substr(0, bar), .command = key.substr(bar + 1)};
}

std::string not_found_text(std::string_view key) {
  std::string text = "Command ";
  text.append(key).append(" not found");
  return text;
}

}  // namespace tovel::framework
