// The setup hook: builds the main window once the framework is ready.
#pragma once

#include <string>
#include <string_view>

#include <tovel/framework/app.h>

namespace tovel {

// Runs once on the main thread before any window exists. `start_address` lives for the whole
// process.
[[nodiscard]] framework::Result<void> app_setup(const framework::AppHandle& app, std::string title,
                                                std::string_view start_address);

}  // namespace tovel
