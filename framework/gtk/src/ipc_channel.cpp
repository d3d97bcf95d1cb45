// The channel between pages and native code, on WebKit's reply-capable script messages.
//
// Why a message can be trusted: a script message handler in the default world is reachable from
// every frame and tells us nothing about the sender, so the channel establishes the sender
// itself. Only the page-side interface knows the run's invoke key, and WebKit injects that
// interface into main frames only; the interface sends its own document's address, read through
// the engine's Location getter, which page scripts cannot replace. Here a message is accepted
// only when it carries the key and when that address shares the origin of the address the web
// view shows right now; the access check then runs with that address. So an iframe (no key), a
// script posting to the handler itself (no key), and a document that is leaving while the web
// view already shows the next address (another origin) never pass as the shown page.
//
// Who called is decided here, once, when the call arrives: the admitted call carries the
// sender's address to its command, which may run much later on a worker. By then the web view
// may show another page; judging the caller by what it shows then would let a page that
// navigates away right after its call pass as the page it navigated to.
#include "ipc_channel.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <tovel/framework/call_admission.h>
#include <tovel/framework/command_key.h>
#include <tovel/framework/context_arg_texts.h>
#include <tovel/framework/event_hub.h>
#include <tovel/framework/invoke.h>
#include <tovel/framework/invoke_key.h>
#include <tovel/framework/plugins.h>

#include "app_state.h"
#include "gobject_ptr.h"
#include "script_reply.h"
#include "script_text.h"
#include "window_plugin.h"

namespace tovel::framework {

namespace detail {

namespace {

constexpr char handler_name[] = "tovelShell";
constexpr char page_state_key[] = "tovel-ipc-page";
// Headers up to this many characters are read whole at once; most are a few hundred.
constexpr std::size_t short_header_chars = 4096;

// The channel of one application: shared by the web-view hook, every web view's page state and
// emit_to_page.
struct Channel {
  explicit Channel(InvokeKey k) : key(k) {}

  const InvokeKey key;
  EventHub hub;
  PluginTable plugins;
  std::set<std::string, std::less<>> builtin_paths;
  std::weak_ptr<App> app;
  std::atomic<PageId> next_page{1};
  ScriptOpeningReader opening_reader;  // main thread only
};

// How emit_to_page finds the channel from an application handle.
struct ChannelHandle {
  std::shared_ptr<Channel> channel;
};

// The channel's state for one web view, kept in the web view's data; main thread only.
struct PageState {
  PageState(std::shared_ptr<Channel> c, WebKitWebView* view, WebKitUserContentManager* manager)
      : channel(std::move(c)), webview(view), content_manager(g_object_ref(manager)) {}
  ~PageState() {
    g_signal_handler_disconnect(content_manager.get(), message_handler);
    channel->hub.forget_page(page);
  }
  PageState(const PageState&) = delete;
  PageState& operator=(const PageState&) = delete;

  std::shared_ptr<Channel> channel;
  WebKitWebView* webview;  // not owned: this state lives in its data
  GObjectPtr<WebKitUserContentManager> content_manager;
  gulong message_handler = 0;
  PageId page = 0;
  // The address the web view shows, parsed again only when it changes: calls come in bursts
  // from one page.
  std::string shown_text;
  std::optional<url::Url> shown_url;
};

const url::Url* shown_address(PageState& state) {
  const char* uri = webkit_web_view_get_uri(state.webview);
  const std::string_view now = uri != nullptr ? uri : "";
  if (now != state.shown_text) {
    state.shown_text = now;
    auto parsed = url::parse_url(now);
    state.shown_url = parsed ? std::optional<url::Url>(*std::move(parsed)) : std::nullopt;
  }
  return state.shown_url ? &*state.shown_url : nullptr;
}

std::string version_text(const SemanticVersion& v) {
  std::string text =
      std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
  if (!v.pre_release.empty()) text += "-" + v.pre_release;
  if (!v.build_metadata.empty()) text += "+" + v.build_metadata;
  return text;
}

// The two shapes the interface posts: a header text alone, or [header text, bytes], where the
// bytes come as a string of one character from U+0000 to U+00FF per byte. This looks at the
// shape only and hands out the header; nothing else of the message is touched before the
// header has passed the key.
GObjectPtr<JSCValue> posted_header(JSCValue* value) {
  if (jsc_value_is_string(value)) return GObjectPtr<JSCValue>(JSC_VALUE(g_object_ref(value)));
  if (!jsc_value_is_array(value)) return {};
  GObjectPtr<JSCValue> length(jsc_value_object_get_property(value, "length"));
  if (!jsc_value_is_number(length.get()) || jsc_value_to_double(length.get()) != 2) return {};
  GObjectPtr<JSCValue> header(jsc_value_object_get_property_at_index(value, 0));
  if (!jsc_value_is_string(header.get())) return {};
  return header;
}

// The bytes of a raw-body message, once the call has been admitted.
std::optional<RawBody> posted_body(JSCValue* value) {
  GObjectPtr<JSCValue> body(jsc_value_object_get_property_at_index(value, 1));
  if (!jsc_value_is_string(body.get())) return std::nullopt;
  return decode_byte_string(ScriptText(body.get()).view());
}

bool is_builtin_page(const Channel& channel, const url::Url& page) {
  return page.scheme() == shell_scheme &&
         page.host() == std::optional<std::string_view>("localhost") &&
         channel.builtin_paths.contains(page.pathname());
}

void answer(Resolver resolver, std::string_view failure) {
  resolve_invoke(std::move(resolver), std::unexpected(std::string(failure)));
}

void route(App& app, const std::shared_ptr<App>& app_ptr, Channel& channel, PageState& state,
           std::string command, InvokePayload payload, url::Url caller_page,
           const std::optional<WebviewWindow>& window, Resolver resolver) {
  const std::string_view label = window ? std::string_view(window->label()) : std::string_view();
  if (plugin_key(command)) {
    resolve_invoke(std::move(resolver), channel.plugins.call(command, payload, state.page, label));
    return;
  }
  Invoke call{.command = std::move(command),
              .payload = std::move(payload),
              .window = window,
              .caller_page = std::move(caller_page),
              .app = AppHandle{app_ptr},
              .resolver = std::move(resolver)};
  const CommandHandler& handler = app.command_handler;
  const bool handled = handler && handler(std::move(call));
  // A handler that does not know the name leaves the call untouched.
  if (!handled && call.resolver.armed()) {
    answer(std::move(call.resolver), not_found_text(call.command));
  }
}

void receive(PageState& state, JSCValue* value, WebKitScriptMessageReply* reply) {
  Channel& channel = *state.channel;
  Resolver resolver = script_reply_resolver(reply, jsc_value_get_context(value));
  std::shared_ptr<App> app = channel.app.lock();
  if (!app || app->cleaned_up) return answer(std::move(resolver), "ipc: the application has ended");

  // The key before anything else, on the opening of the header alone: a frame without the key
  // gets its refusal, whatever it posted, and the shell has built nothing from it.
  const GObjectPtr<JSCValue> header_value = posted_header(value);
  if (!header_value) return answer(std::move(resolver), wrong_key_text);
  const GObjectPtr<JSCValue> opening =
      channel.opening_reader.opening(header_value.get(), invoke_key_field_size, short_header_chars);
  if (!opening) return answer(std::move(resolver), wrong_key_text);
  const ScriptText opening_text(opening.get());
  if (auto opens = check_invoke_key(opening_text.view(), channel.key); !opens) {
    return answer(std::move(resolver), opens.error());
  }
  // A short header came whole. A long one is converted now that it has passed the key; a cut
  // opening that passed is exactly the key's field, all of it ASCII.
  std::optional<ScriptText> long_header;
  std::string_view header = opening_text.view();
  if (header.size() == invoke_key_field_size) {
    header = long_header.emplace(header_value.get()).view();
  }
  auto keyed = check_invoke_key(header, channel.key);
  if (!keyed) return answer(std::move(resolver), keyed.error());

  auto message = parse_channel_message(
      *keyed, jsc_value_is_array(value) ? PostedForm::header_and_bytes : PostedForm::header_only);
  if (!message) return answer(std::move(resolver), message.error());

  const std::optional<WebviewWindow> window = webview_window_for(state.webview);
  const ChannelCaller caller{
      .window_label = window ? std::string_view(window->label()) : std::string_view(),
      .webview_label = window ? std::string_view(window->label()) : std::string_view(),
      .shown = shown_address(state),
  };

  if (message->type == MessageType::wait_for_events) {
    // Waiting delivers only events of listeners that the access check let the page register.
    auto sender = check_sender(*message, caller.shown);
    if (!sender) return answer(std::move(resolver), sender.error());
    channel.hub.wait(state.page, std::move(resolver));
    return;
  }

  auto admitted = admit_call(*message, caller, app->context.access_tables,
                             [&](const url::Url& page) { return is_builtin_page(channel, page); });
  if (!admitted) return answer(std::move(resolver), admitted.error());
  // Only now, for a call that may run, are its arguments read.
  std::optional<RawBody> raw;
  if (message->raw_body) {
    raw = posted_body(value);
    if (!raw) return answer(std::move(resolver), malformed_message_text);
  }
  auto payload = read_arguments(*message, std::move(raw));
  if (!payload) return answer(std::move(resolver), payload.error());
  route(*app, app, channel, state, std::move(message->command), *std::move(payload),
        std::move(admitted->page), window, std::move(resolver));
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer data) {
  try {
    receive(*static_cast<PageState*>(data), value, reply);
  } catch (...) {
    // The call's resolver answered on the way out; nothing may unwind into WebKit.
  }
  return TRUE;
}

// A new document (or none, when the web process is gone) takes the page's place: the old one's
// listeners, queued events and wait go with it.
void new_page(PageState& state) {
  state.channel->hub.forget_page(state.page);
  state.page = state.channel->next_page.fetch_add(1);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) new_page(*static_cast<PageState*>(data));
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  new_page(*static_cast<PageState*>(data));
}

void attach(const std::shared_ptr<Channel>& channel, WebKitWebView* webview,
            WebKitUserContentManager* manager) {
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler_name,
                                                                         nullptr);
  auto* state = new PageState(channel, webview, manager);
  state->page = channel->next_page.fetch_add(1);
  state->message_handler =
      g_signal_connect(manager, "script-message-with-reply-received::tovelShell",
                       G_CALLBACK(on_script_message), state);
  g_signal_connect(webview, "load-changed", G_CALLBACK(on_load_changed), state);
  g_signal_connect(webview, "web-process-terminated", G_CALLBACK(on_web_process_terminated), state);
  g_object_set_data_full(G_OBJECT(webview), page_state_key, state,
                         [](gpointer p) { delete static_cast<PageState*>(p); });
}

std::vector<PageId> pages_of_window(const std::weak_ptr<App>& weak, std::string_view label) {
  std::shared_ptr<App> app = weak.lock();
  if (!app) return {};
  auto window = get_webview_window(AppHandle{app}, label);
  if (!window || window->record()->webview == nullptr) return {};
  auto* state = static_cast<PageState*>(
      g_object_get_data(G_OBJECT(window->record()->webview), page_state_key));
  if (state == nullptr) return {};
  return {state->page};
}

}  // namespace

Result<void> install_ipc_channel(App& app, const AppHandle& handle) {
  auto key = draw_invoke_key();
  if (!key) return fail(key.error());
  for (std::string& script : app.context.global_page_scripts) {
    if (script.find(invoke_key_placeholder) == std::string::npos) continue;
    auto keyed = script_with_invoke_key(script, *key);
    if (!keyed) return fail(keyed.error());
    script = *std::move(keyed);
  }

  auto channel = std::make_shared<Channel>(*key);
  channel->app = handle.app;
  if (app.context.assets) {
    for (std::string_view path : app.context.assets->paths()) channel->builtin_paths.emplace(path);
  }
  channel->plugins.add("app", app_plugin(AppInfo{
                                  .name = app.context.identity.name,
                                  .version = version_text(app.context.identity.version),
                                  .identifier = app.context.config.identifier,
                              }));
  channel->plugins.add("event",
                       event_plugin(channel->hub, [weak = channel->app](std::string_view label) {
                         return pages_of_window(weak, label);
                       }));
  channel->plugins.add("window", window_plugin(handle.app));

  if (!register_managed_state(handle, ChannelHandle{channel})) {
    return fail("ipc: the channel is installed already");
  }
  add_webview_created_hook(
      handle, [channel](const WebviewWindow&, WebKitWebView* webview,
                        WebKitUserContentManager* manager) { attach(channel, webview, manager); });
  return {};
}

}  // namespace detail

Result<WebviewWindow> calling_webview_window(const Invoke& call) {
  if (!call.window || !call.window->is_open()) return fail(std::string(calling_window_error_text));
  return *call.window;
}

Result<void> emit_to_page(const AppHandle& app, std::string_view event,
                          const nlohmann::json& payload) {
  return emit_json_text_to_page(
      app, event, payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

Result<void> emit_json_text_to_page(const AppHandle& app, std::string_view event,
                                    std::string_view payload_json) {
  if (!is_valid_event_name(event)) return fail(bad_event_name_text(event));
  auto* handle = managed_state<detail::ChannelHandle>(app);
  if (handle == nullptr) return fail("ipc: the channel is not running");
  handle->channel->hub.emit(event, payload_json, [](PageId) { return true; });
  return {};
}

}  // namespace tovel::framework
