// The address the main window starts on.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tovel {

// The point-of-sale panel on the application host.
[[nodiscard]] std::string_view builtin_panel_address();

// The second command-line argument, exactly as given, when it is an https address on the host
// of the built-in panel address; otherwise the built-in panel address. `args` holds every
// argument, the program name first.
[[nodiscard]] std::string choose_start_address(std::span<const std::string> args);

}  // namespace tovel
