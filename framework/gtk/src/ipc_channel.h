// Installing the IPC channel into a starting application (framework internal).
#pragma once

#include <memory>

#include <tovel/framework/app.h>
#include <tovel/framework/error.h>

namespace tovel::framework::detail {

struct App;

// Draws the run's invoke key (a failure is fatal for the run), writes it into the context's
// page-side interface script, and makes every web view built from now on carry the channel.
// Main thread, before the setup hook runs.
[[nodiscard]] Result<void> install_ipc_channel(App& app, const AppHandle& handle);

}  // namespace tovel::framework::detail
