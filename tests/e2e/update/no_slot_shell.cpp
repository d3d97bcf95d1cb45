// The shell's context and command router with one "main" window on the address given, but
// without the set-up step that registers the download slot: what the update commands answer
// when their state is missing cannot be seen in the shell itself, which always registers it.
//
//   update_no_slot_shell URL
#include <cstdio>
#include <cstdlib>

#include <tovel/config/app_context.h>
#include <tovel/framework/app.h>
#include <tovel/framework/invoke.h>
#include <tovel/framework/window.h>
#include <tovel/router/invoke_handler.h>
#include <tovel/url/url.h>

int main(int argc, char** argv) {
  namespace fw = tovel::framework;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s URL\n", argv[0]);
    return 2;
  }
  auto address = tovel::url::parse_url(argv[1]);
  auto context = tovel::config::generate_app_context(tovel::config::embedded_asset_table());
  if (!address || !context) {
    std::fprintf(stderr, "no-slot shell: bad address or context\n");
    return 101;
  }
  // The same engine switches the shell sets, so the window behaves as the shell's would.
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  auto setup = [address = *std::move(address)](fw::AppHandle app) -> fw::Result<void> {
    auto window = fw::build_webview_window(
        fw::new_webview_window_builder(app, "main", fw::WindowUrl::external(address)));
    if (!window) return std::unexpected(window.error());
    return {};
  };
  auto ran = fw::run_app(*std::move(context), tovel::invoke_handler, std::move(setup));
  if (!ran) {
    std::fprintf(stderr, "no-slot shell: %s\n", fw::framework_error_text(ran.error()).c_str());
    return 101;
  }
  return *ran;
}
