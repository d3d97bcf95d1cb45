// Opens windows with the labels and addresses given on the command line, on the real framework
// with the real context (access tables, page-side interface) and the real command router. It
// stands in for the shell's further windows, which do not exist yet: the shell itself only ever
// opens "main".
//
//   ipc_window_probe LABEL=URL[,hidden] ...
//
// On SIGUSR2 it loads TOVEL_PROBE_NAVIGATE_TO in the window labelled "main", as the shell does
// when it sends its own window somewhere: the web view shows the new address from the start of
// the load. (Not SIGUSR1: the script engine's collector suspends threads with it, and a handler
// of ours in its place leaves the collector waiting for ever once it scans the main thread.)
//
// With TOVEL_PROBE_KEYED_POST=1 every main frame gets window.__probeKeyedPost(rest), which posts
// the invoke key's field followed by `rest`, and __probeKeyedPost.keyField(): a stand-in for a
// page that got hold of the key and writes its messages by hand, which the page-side interface
// never does.
#include <glib-unix.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <tovel/config/app_context.h>
#include <tovel/framework/app.h>
#include <tovel/framework/invoke.h>
#include <tovel/framework/window.h>
#include <tovel/router/invoke_handler.h>
#include <tovel/url/url.h>

namespace {

struct WindowSpec {
  std::string label;
  std::string address;
  bool hidden = false;
};

std::vector<WindowSpec> read_specs(int argc, char** argv) {
  std::vector<WindowSpec> specs;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    WindowSpec spec;
    if (arg.ends_with(",hidden")) {
      spec.hidden = true;
      arg.resize(arg.size() - 7);
    }
    const auto eq = arg.find('=');
    if (eq == std::string::npos) continue;
    spec.label = arg.substr(0, eq);
    spec.address = arg.substr(eq + 1);
    specs.push_back(std::move(spec));
  }
  return specs;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  auto context = tovel::config::generate_app_context(tovel::config::embedded_asset_table());
  if (!context) {
    std::fprintf(stderr, "probe: %s\n", context.error().c_str());
    return 101;
  }
  if (const char* keyed = std::getenv("TOVEL_PROBE_KEYED_POST");
      keyed && std::string(keyed) == "1") {
    context->global_page_scripts.push_back(R"((function () {
  var handler = window.webkit.messageHandlers.tovelShell;
  var field = '{"k":"@TOVEL_INVOKE_KEY@"';
  var post = function (rest) { return handler.postMessage(field + rest); };
  post.keyField = function () { return field; };
  window.__probeKeyedPost = post;
})();)");
  }
  auto specs = read_specs(argc, argv);
  static tovel::framework::AppHandle running;
  auto setup = [specs = std::move(specs)](
                   tovel::framework::AppHandle app) -> tovel::framework::Result<void> {
    running = app;
    g_unix_signal_add(
        SIGUSR2,
        [](gpointer) -> gboolean {
          const char* target = std::getenv("TOVEL_PROBE_NAVIGATE_TO");
          auto address = tovel::url::parse_url(target != nullptr ? target : "");
          if (!address) return G_SOURCE_CONTINUE;
          if (auto main_window = tovel::framework::get_webview_window(running, "main")) {
            (void)tovel::framework::navigate_webview(*main_window, *address);
          }
          return G_SOURCE_CONTINUE;
        },
        nullptr);
    for (const WindowSpec& spec : specs) {
      auto address = tovel::url::parse_url(spec.address);
      if (!address) return tovel::framework::fail("probe: bad address " + spec.address);
      auto builder = tovel::framework::new_webview_window_builder(
          app, spec.label, tovel::framework::WindowUrl::external(*std::move(address)));
      builder.inner_size(640, 480).visible(!spec.hidden);
      if (auto window = tovel::framework::build_webview_window(std::move(builder)); !window) {
        return std::unexpected(window.error());
      }
    }
    return {};
  };
  auto ran =
      tovel::framework::run_app(*std::move(context), tovel::invoke_handler, std::move(setup));
  if (!ran) {
    std::fprintf(stderr, "probe: %s\n",
                 tovel::framework::framework_error_text(ran.error()).c_str());
    return 101;
  }
  return *ran;
}
