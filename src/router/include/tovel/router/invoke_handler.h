// The application's one command handler, registered with the framework at start-up.
#pragma once

#include <tovel/framework/invoke_fwd.h>

namespace tovel {

// Takes the call when its name is a routed command and returns true; the call is then answered
// (synchronous commands, before this returns) or owned by exactly one task that answers it
// (asynchronous ones). Any other name leaves the call untouched and returns false, and the
// framework answers "Command K not found". Main thread; takes no lock and keeps no state.
bool invoke_handler(framework::Invoke&& call);

}  // namespace tovel
