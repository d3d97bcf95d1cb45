// One page call, as the IPC channel hands it to the application's command handler, and the
// operations that commands use on it.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include <tovel/framework/app.h>
#include <tovel/framework/error.h>
#include <tovel/framework/invoke_payload.h>
#include <tovel/framework/resolver.h>
#include <tovel/framework/window.h>
#include <tovel/url/url.h>

namespace tovel::framework {

// A call that passed the sender and access checks. Whoever holds it owns the one answer: a
// command answers through `resolver` (resolve_invoke), and a call that is dropped unanswered
// answers itself with a failure text. Movable to any thread.
struct Invoke {
  std::string command;
  InvokePayload payload;
  // The window whose web view sent the call; none when the web view is not part of a window.
  std::optional<WebviewWindow> window;
  // The document that sent the call, as the channel verified it when it admitted the call: its
  // own address, which shared the origin of the page the web view showed at that moment. Every
  // decision about who called reads this, never the web view's address at a later moment, when
  // the window may show another page already. None for a call that came from elsewhere.
  std::optional<tovel::url::Url> caller_page;
  AppHandle app;
  Resolver resolver{nullptr};
};

// The window whose web view sent the call; fails with the calling-window text when the web view
// is not part of an open window.
[[nodiscard]] Result<WebviewWindow> calling_webview_window(const Invoke& call);

// Sends a named event with a JSON payload to every page that listens to it, in every window.
// Fails when the name breaks the event-name rule, or the channel is not running. Any thread.
[[nodiscard]] Result<void> emit_to_page(const AppHandle& app, std::string_view event,
                                        const nlohmann::json& payload);

// The same with the payload already written as JSON text, for payloads whose key order the pages
// rely on (a json value keeps its keys sorted). The text must be valid JSON.
[[nodiscard]] Result<void> emit_json_text_to_page(const AppHandle& app, std::string_view event,
                                                  std::string_view payload_json);

}  // namespace tovel::framework
