// The window commands as the router runs them: each reads its arguments, calls the window
// rules and answers the call exactly once.
#pragma once

#include <tovel/framework/invoke_fwd.h>

namespace tovel {

// Runs as a task on the async runtime; acts on the calling window only.
void tovel_window_ctl(framework::Invoke call);
// Runs as a task on the async runtime.
void tovel_open_window(framework::Invoke call);
// Runs on the main thread; starts the second instance without waiting for it.
void tovel_open_app_window(framework::Invoke call);

}  // namespace tovel
