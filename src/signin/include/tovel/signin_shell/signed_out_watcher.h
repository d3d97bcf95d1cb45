#pragma once

#include <string>
#include <string_view>

#include <tovel/framework/window.h>

namespace tovel::signin_shell {

// What each trigger of the check owns: the main window and the address it returns to (the
// start address, never a hand-off address, which holds a spent ticket).
struct WatchContext {
  tovel::framework::WebviewWindow main_window;
  std::string start_address;
};

// Signs the main page out when the device's sign-out marker is newer than anything this
// process has seen. False once the main web view is gone or refuses requests.
[[nodiscard]] bool check_signed_out_elsewhere(const WatchContext& context);

// The watcher thread's body: a check every 1.5 s until a check says the window is gone.
void signed_out_watcher(WatchContext context);

// The main window's event listener: a check each time the window gains the focus.
void on_main_window_event(const tovel::framework::WindowEvent& event, const WatchContext& context);

// The last step of the setup hook: when sharing is on, registers the focus listener on the
// main window and starts the detached watcher thread; when it is off, does nothing.
void follow_signouts_elsewhere(const tovel::framework::WebviewWindow& main_window,
                               std::string_view start_address);

}  // namespace tovel::signin_shell
