#include "tovel/framework/call_admission.h"

namespace tovel::framework {

namespace {

bool has_tuple_origin(const url::Url& u) {
  const std::string_view scheme = u.scheme();
  return (scheme == "https" || scheme == "http" || scheme == shell_scheme) &&
         u.host().has_value() && !u.host()->empty();
}

std::unexpected<std::string> refuse(std::string_view text) {
  return std::unexpected(std::string(text));
}

}  // namespace

bool same_channel_origin(const url::Url& a, const url::Url& b) {
  return has_tuple_origin(a) && has_tuple_origin(b) && a.scheme() == b.scheme() &&
         *a.host() == *b.host() && a.port() == b.port();
}

std::expected<url::Url, std::string> check_sender(const ChannelMessage& message,
                                                  const url::Url* shown) {
  if (shown == nullptr) return refuse(not_shown_page_text);
  // The same text parses to the same address: the page that is shown needs no second parse.
  if (message.href == shown->href()) {
    if (!same_channel_origin(*shown, *shown)) return refuse(not_shown_page_text);
    return *shown;
  }
  auto sender = url::parse_url(message.href);
  if (!sender || !same_channel_origin(*sender, *shown)) return refuse(not_shown_page_text);
  return std::move(*sender);
}

std::expected<AdmittedCall, std::string> admit_call(const ChannelMessage& message,
                                                    const ChannelCaller& caller,
                                                    const AccessTables& tables,
                                                    const BuiltinPageTest& is_builtin_page) {
  auto sender = check_sender(message, caller.shown);
  if (!sender) {
    return std::unexpected(std::move(sender.error()));
  }
  AdmittedCall call{.page = std::move(*sender), .local = false, .granted = {}};
  call.local = is_builtin_page(call.page);
  const Caller access_caller{
      .window_label = caller.window_label,
      .webview_label = caller.webview_label,
      .origin = call.local ? CallOrigin::local() : CallOrigin::remote(call.page),
  };
  auto granted = check_access(tables, message.command, access_caller);
  if (!granted) {
    return std::unexpected(access_refusal_text(message.command));
  }
  call.granted = *granted;
  return call;
}

}  // namespace tovel::framework
