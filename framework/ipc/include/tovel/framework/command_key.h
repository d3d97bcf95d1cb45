// Command keys as pages send them: "plugin:NAME|CMD" for the framework's plugins, any other key
// for the application's command handler.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovel::framework {

struct PluginKey {
  std::string_view plugin;
  std::string_view command;
};

// The plugin and command of a "plugin:" key; nullopt for an application command. A "plugin:" key
// without "|" names no command (an empty one), which no plugin has.
[[nodiscard]] std::optional<PluginKey> plugin_key(std::string_view key);

// "Command K not found": the answer to a key that passed the access check but that nothing
// handles.
[[nodiscard]] std::string not_found_text(std::string_view key);

}  // namespace tovel::framework
