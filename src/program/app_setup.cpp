#include "app_setup.h"

#include <tovel/bridge/init_scripts.h>
#include <tovel/framework/window.h>
#include <tovel/own_page/own_page.h>
#include <tovel/signin_shell/signed_out_watcher.h>
#include <tovel/signin_shell/startup_handoff.h>
#include <tovel/startup/boot_language.h>
#include <tovel/startup/env.h>
#include <tovel/update/download_slot.h>
#include <tovel/url/url.h>

#include "media_permissions.h"

namespace tovel {
namespace {

// Only addresses that begin with "http" byte for byte open as outside pages; anything else
// (a scheme typed in capitals included) shows the built-in page.
bool begins_with_http(std::string_view address) { return address.starts_with("http"); }

framework::Result<framework::WindowUrl> window_content(std::string_view navigation_address) {
  if (!begins_with_http(navigation_address)) return framework::WindowUrl::app("index.html");
  auto parsed = url::parse_url(navigation_address);
  if (!parsed) {
    return framework::fail("invalid start address: " + std::string(url::to_string(parsed.error())));
  }
  return framework::WindowUrl::external(*std::move(parsed));
}

// The host whose pages may use location, camera and microphone: the start address's own.
std::optional<std::string> permission_host(std::string_view start_address) {
  auto parsed = url::parse_url(start_address);
  if (!parsed) return std::nullopt;
  return url::url_host(*parsed);
}

}  // namespace

framework::Result<void> app_setup(const framework::AppHandle& app, std::string title,
                                  std::string_view start_address) {
  // Empty until a page announces an installer; only the update commands touch it.
  framework::register_managed_state(app, update::DownloadSlot{});

  // The shared sign-in hand-off may replace this address for the first load only; the page,
  // the permission handler and later returns keep using the start address.
  const std::string navigation_address = signin_shell::start_signin_handoff(start_address);

  auto content = window_content(navigation_address);
  if (!content) return std::unexpected(content.error());

  const std::string language = boot_language(process_env());
  auto builder = framework::new_webview_window_builder(app, std::string(main_window_label),
                                                       *std::move(content));
  builder.title(std::move(title))
      .inner_size(1280, 800)
      .min_inner_size(480, 360)
      .maximized(true)
      .add_initialization_script(bridge::main_window_init_script(start_address, language));
  auto window = framework::build_webview_window(std::move(builder));
  if (!window) return std::unexpected(window.error());

  // These run later on the main loop; a loop that is already gone has nothing left to adjust.
  (void)framework::with_native_webview(*window, enable_media_settings);
  if (begins_with_http(start_address)) {
    (void)framework::with_native_webview(
        *window, [host = permission_host(start_address)](WebKitWebView* webview) mutable {
          connect_permission_request(webview, std::move(host));
        });
  }
  signin_shell::follow_signouts_elsewhere(*window, start_address);
  return {};
}

}  // namespace tovel
