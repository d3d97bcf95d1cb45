// The main window's one initialization script.
#pragma once

#include <string>
#include <string_view>

namespace tovel {

// Sets the page globals __TL_PANEL_URL (the start address) and __TL_BOOT_LANG before any
// script of the page runs.
[[nodiscard]] std::string main_window_snippet(std::string_view start_address,
                                              std::string_view boot_language);

}  // namespace tovel
