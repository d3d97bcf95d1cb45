/*
 * Routes a prefixed command key to the handler registered under its plugin name, and builds two
 * handlers: one answers with application facts, the other drives the event hub for the calling
 * page. PluginTable::call parses the key, finds the handler and passes it a request. A handler
 * returns nullopt for a command it does not know, which call turns into the not-found text.
 * Argument failures come back as the error of a normal answer.
 */
#include "tovel/framework/plugins.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include <tovel/framework/command_arg.h>
#include <tovel/framework/command_key.h>

namespace tovel::framework {

namespace {

// The "payload" argument of emit and emit_to: any JSON value, absent meaning null. A raw body
// has no named arguments and carries no payload.
std::string payload_json(const InvokePayload& payload) {
  const auto* object = std::get_if<nlohmann::json>(&payload.body);
  if (object == nullptr || !object->is_object()) return "null";
  const auto it = object->find("payload");
  if (it == object->end()) return "null";
  // The hub pastes this text into its event item unescaped, so it has to be complete JSON.
  return it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The error sits inside a filled optional. A bare nullopt would mean an unknown command and lose
// the text.
std::optional<InvokeResult> failure(std::string text) { return std::unexpected(std::move(text)); }

std::expected<std::string, std::string> event_name_arg(const PluginRequest& request) {
  auto event = command_arg<std::string>(request.payload, request.key, "event");
  // EventHub::emit does not check names itself, so this check is what guards emit and emit_to.
  if (event && !is_valid_event_name(*event)) return std::unexpected(bad_event_name_text(*event));
  return event;
}

}  // namespace

void PluginTable::add(std::string name, PluginHandler handler) {
  // Adding a name again replaces the earlier handler.
  plugins_.insert_or_assign(std::move(name), std::move(handler));
}

InvokeResult PluginTable::call(std::string_view key, const InvokePayload& payload, PageId page,
                               std::string_view window_label) const {
  const auto parsed = plugin_key(key);
  if (parsed) {
    const auto it = plugins_.find(parsed->plugin);
    if (it != plugins_.end()) {
      auto answer = it->second(PluginRequest{.key = key,
                                             .command = parsed->command,
                                             .payload = payload,
                                             .page = page,
                                             .window_label = window_label});
      if (answer) return std::move(*answer);
    }
  }
  // Reached for a key without the plugin prefix, an unregistered plugin, or a handler that
  // returned nullopt.
  return std::unexpected(not_found_text(key));
}

PluginHandler app_plugin(AppInfo info) {
  return [info = std::move(info)](const PluginRequest& request) -> std::optional<InvokeResult> {
    const std::string_view c = request.command;
    if (c == "name") return invoke_response_json(info.name);
    if (c == "version") return invoke_response_json(info.version);
    if (c == "identifier") return invoke_response_json(info.identifier);
    if (c == "framework_version") return invoke_response_json(std::string(framework_version));
    return std::nullopt;
  };
}

PluginHandler event_plugin(EventHub& hub, PagesOfWindow pages_of_window) {
  // The hub is held by reference and must outlive the handler; pages_of_window is owned by the
  // closure.
  return [&hub, pages_of_window = std::move(pages_of_window)](
             const PluginRequest& request) -> std::optional<InvokeResult> {
    const std::string_view c = request.command;
    if (c == "listen") {
      auto event = event_name_arg(request);
      if (!event) return failure(std::move(event.error()));
      auto id = command_arg<std::uint64_t>(request.payload, request.key, "id");
      if (!id) return failure(std::move(id.error()));
      if (auto listened = hub.listen(request.page, *event, *id); !listened) {
        return failure(std::move(listened.error()));
      }
      return invoke_response_json(*id);
    }
    if (c == "unlisten") {
      auto id = command_arg<std::uint64_t>(request.payload, request.key, "id");
      if (!id) return failure(std::move(id.error()));
      // An id that is not registered is no error: the answer is null either way.
      hub.unlisten(request.page, *id);
      return invoke_response_json(nullptr);
    }
    if (c == "emit") {
      auto event = event_name_arg(request);
      if (!event) return failure(std::move(event.error()));
      // The filter accepts every page, so the sender gets its own event too if it listens.
      hub.emit(*event, payload_json(request.payload), [](PageId) { return true; });
      return invoke_response_json(nullptr);
    }
    if (c == "emit_to") {
      auto target = command_arg<std::string>(request.payload, request.key, "target");
      if (!target) return failure(std::move(target.error()));
      auto event = event_name_arg(request);
      if (!event) return failure(std::move(event.error()));
      // Looked up before the hub is entered, so pages_of_window does not run under the hub's lock;
      // the filter below only searches this list. With an empty list nobody gets the event, and
      // the answer is still null.
      const std::vector<PageId> pages = pages_of_window(*target);
      hub.emit(*event, payload_json(request.payload),
               [&](PageId page) { return std::ranges::find(pages, page) != pages.end(); });
      return invoke_response_json(nullptr);
    }
    return std::nullopt;
  };
}

}  // namespace tovel::framework
