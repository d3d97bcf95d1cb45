// The framework's own plugins: the commands under "plugin:NAME|CMD" keys. Only what the system
// needs is built; a granted key of a plugin command that is not built answers "Command K not
// found".
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tovel/framework/event_hub.h>
#include <tovel/framework/invoke_payload.h>
#include <tovel/framework/invoke_response.h>

namespace tovel::framework {

// One plugin call that passed the access check.
struct PluginRequest {
  std::string_view key;      // the whole key, named in argument errors
  std::string_view command;  // the part after "|"
  const InvokePayload& payload;
  PageId page;                    // the calling document
  std::string_view window_label;  // the window that shows it
};

// A plugin's answer, or nullopt when it has no such command.
using PluginHandler = std::function<std::optional<InvokeResult>(const PluginRequest&)>;

class PluginTable {
 public:
  void add(std::string name, PluginHandler handler);
  // The answer of the plugin named in the key; "Command K not found" when nothing handles it.
  [[nodiscard]] InvokeResult call(std::string_view key, const InvokePayload& payload, PageId page,
                                  std::string_view window_label) const;

 private:
  std::map<std::string, PluginHandler, std::less<>> plugins_;
};

// What the "app" plugin reports.
struct AppInfo {
  std::string name;
  std::string version;
  std::string identifier;
};

// The version of this framework layer, reported by "plugin:app|framework_version".
inline constexpr std::string_view framework_version = "1.0.0";

// "plugin:app|name", "version", "identifier", "framework_version".
[[nodiscard]] PluginHandler app_plugin(AppInfo info);

// The pages shown in the window with the given label (none when there is no such window); used
// by "emit_to".
using PagesOfWindow = std::function<std::vector<PageId>(std::string_view label)>;

// "plugin:event|listen" {event, id}, "unlisten" {id}, "emit" {event, payload},
// "emit_to" {target, event, payload}. The hub must outlive the handler.
[[nodiscard]] PluginHandler event_plugin(EventHub& hub, PagesOfWindow pages_of_window);

}  // namespace tovel::framework
