#include "tovel/signin_shell/signed_out_watcher.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include <tovel/signin/device_dir.h>
#include <tovel/signin/shared_signin.h>
#include <tovel/signin_shell/signed_out_check.h>
#include <tovel/url/url.h>

namespace tovel::signin_shell {
namespace {

namespace fw = tovel::framework;

constexpr std::chrono::milliseconds watch_period{1500};

MainViewOps view_ops(const fw::WebviewWindow& window) {
  return MainViewOps{
      .clear_browsing_data = [&window] { (void)fw::clear_browsing_data(window); },
      .navigate =
          [&window](std::string_view address) {
            const auto url = tovel::url::parse_url(address);
            if (!url) return Navigation::bad_address;
            return fw::navigate_webview(window, *url) ? Navigation::accepted : Navigation::refused;
          },
      .still_open = [&window] { return fw::webview_url(window).has_value(); },
  };
}

}  // namespace

bool check_signed_out_elsewhere(const WatchContext& context) {
  const std::int64_t marker = tovel::signin::read_signed_out_at(tovel::signin::signin_dir());
  return act_on_signout_marker(marker, view_ops(context.main_window), context.start_address);
}

void signed_out_watcher(WatchContext context) {
  do {
    std::this_thread::sleep_for(watch_period);
  } while (check_signed_out_elsewhere(context));
}

void on_main_window_event(const fw::WindowEvent& event, const WatchContext& context) {
  if (event.kind == fw::WindowEvent::Kind::focus_gained) {
    (void)check_signed_out_elsewhere(context);
  }
}

void follow_signouts_elsewhere(const fw::WebviewWindow& main_window,
                               std::string_view start_address) {
  if (!tovel::signin::shared_signin_enabled()) return;
  // A refusal means the event loop is already gone; then there is no focus left to follow.
  (void)fw::add_window_event_listener(
      main_window, [context = WatchContext{main_window, std::string(start_address)}](
                       const fw::WindowEvent& event) { on_main_window_event(event, context); });
  try {
    std::thread(signed_out_watcher, WatchContext{main_window, std::string(start_address)}).detach();
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "failed to spawn thread: %s\n", e.what());
    std::exit(101);
  }
}

}  // namespace tovel::signin_shell
