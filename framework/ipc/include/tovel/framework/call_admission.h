// Everything a page call must pass, after its invoke key, before any command code runs: the
// sender's origin against the page the web view shows, and the access check. Both are decided
// here, once, from the sender; the admitted call carries the sender's address on to whatever
// else must judge who called.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include <tovel/framework/access_check.h>
#include <tovel/framework/access_tables.h>
#include <tovel/framework/channel_message.h>
#include <tovel/framework/window_settings.h>
#include <tovel/url/url.h>

namespace tovel::framework {

// Whether two documents share an origin as the channel judges it: the same scheme, host and port,
// for http, https and the framework's own scheme. Every other address has an opaque origin
// (about:, data:, blob:, file:, javascript:) and shares it with nothing, itself included.
[[nodiscard]] bool same_channel_origin(const url::Url& a, const url::Url& b);

// What the native side knows about the sender of a message, not what the message claims.
struct ChannelCaller {
  std::string_view window_label;
  std::string_view webview_label;
  // The address the web view shows now (its main frame's), parsed; null when it has none or it
  // does not parse.
  const url::Url* shown = nullptr;
};

// Checks that the sender's address shares the origin of the shown page; returns the sender's
// parsed address. A document that is leaving or not yet shown (a call made while the web view
// navigates) fails. The message has passed the invoke key already (check_invoke_key), which
// keeps out every iframe and every script posting to the handler itself.
[[nodiscard]] std::expected<url::Url, std::string> check_sender(const ChannelMessage& message,
                                                                const url::Url* shown);

// A call that may run: who sent it, from where, and the grants that let it through.
struct AdmittedCall {
  url::Url page;
  bool local = false;
  AccessGranted granted;
};

// Tells whether an address is one of the application's built-in pages (the "local" origin).
using BuiltinPageTest = std::function<bool(const url::Url&)>;

// The sender check, then the access check with the sender's true address. Refusals are the texts
// the page gets.
[[nodiscard]] std::expected<AdmittedCall, std::string> admit_call(
    const ChannelMessage& message, const ChannelCaller& caller, const AccessTables& tables,
    const BuiltinPageTest& is_builtin_page);

}  // namespace tovel::framework
