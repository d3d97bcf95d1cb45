// The round trip of a page call through the IPC channel, beside a bare reply-capable script
// message echo in the same web view (the floor). Runs the real context, access tables,
// page-side interface and command router; the page is a built-in page, so no network is needed.
//
//   ipc_round_trip_bench [CALLS]     (under a display; see run.sh)
#include <webkit2/webkit2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include <tovel/config/app_context.h>
#include <tovel/framework/app.h>
#include <tovel/framework/invoke.h>
#include <tovel/framework/webview_hooks.h>
#include <tovel/framework/window.h>
#include <tovel/router/invoke_handler.h>

namespace {

constexpr std::uint8_t bench_html[] = {
#include "bench_html.br.inc"
};
constexpr tovel::framework::EmbeddedAsset pages[] = {{"/bench.html", bench_html}};

int exit_code = 1;
tovel::framework::AppHandle running;

gboolean echo(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
              gpointer) {
  webkit_script_message_reply_return_value(reply, value);
  return TRUE;
}

void done(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  const auto figures = nlohmann::json::parse(text, nullptr, false);
  g_free(text);
  if (figures.contains("error") || !figures.contains("echo_us")) {
    std::fprintf(stderr, "bench page failed: %s\n", figures.dump().c_str());
  } else {
    const double floor = figures["echo_us"];
    std::printf("calls per kind: %d\n", figures["calls"].get<int>());
    std::printf("floor, bare reply-capable echo:        %8.2f us\n", floor);
    for (const char* kind : {"ready", "name"}) {
      const double us = figures[std::string(kind) + "_us"];
      const double ratio = figures[std::string(kind) + "_ratio"];
      std::printf("%-38s %8.2f us  %.2f x floor (median of the rounds' ratios)\n",
                  std::string(kind) == "ready" ? "sync command tovel_app_ready:"
                                               : "framework query plugin:app|name:",
                  us, ratio);
    }
    exit_code = 0;
  }
  (void)tovel::framework::send_to_event_loop(running, tovel::framework::ExitRequest{exit_code});
}

}  // namespace

int main(int argc, char** argv) {
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  const std::string calls = argc > 1 ? argv[1] : "10000";
  auto context = tovel::config::generate_app_context(tovel::framework::EmbeddedAssetTable(pages));
  if (!context) {
    std::fprintf(stderr, "context: %s\n", context.error().c_str());
    return 1;
  }
  auto setup = [calls](tovel::framework::AppHandle app) -> tovel::framework::Result<void> {
    running = app;
    tovel::framework::add_webview_created_hook(app, [](const tovel::framework::WebviewWindow&,
                                                       WebKitWebView*,
                                                       WebKitUserContentManager* manager) {
      webkit_user_content_manager_register_script_message_handler_with_reply(manager, "benchEcho",
                                                                             nullptr);
      g_signal_connect(manager, "script-message-with-reply-received::benchEcho", G_CALLBACK(echo),
                       nullptr);
      webkit_user_content_manager_register_script_message_handler(manager, "benchDone");
      g_signal_connect(manager, "script-message-received::benchDone", G_CALLBACK(done), nullptr);
    });
    auto builder = tovel::framework::new_webview_window_builder(
        app, "main", tovel::framework::WindowUrl::app("bench.html?calls=" + calls));
    auto window = tovel::framework::build_webview_window(std::move(builder));
    if (!window) return std::unexpected(window.error());
    return {};
  };
  auto ran =
      tovel::framework::run_app(*std::move(context), tovel::invoke_handler, std::move(setup));
  if (!ran) {
    std::fprintf(stderr, "run: %s\n", tovel::framework::framework_error_text(ran.error()).c_str());
    return 1;
  }
  return exit_code;
}
