#pragma once

#include <string>
#include <string_view>

namespace tovel::bridge {

// The page bridge script exactly as it ships (the maker's domain already written
// in by the build).
[[nodiscard]] std::string_view page_bridge_script();

// "window.__TL_PANEL_URL=<start>;\nwindow.__TL_BOOT_LANG=<lang>;\n", both values
// quoted with quote_js_string. For the main window.
[[nodiscard]] std::string main_window_snippet(std::string_view start_address,
                                              std::string_view boot_lang);

// "window.__TL_PANEL_URL=<panel>;\n" for windows that tovel_open_window opens;
// `panel_address` is the built-in panel address in the URL parser's serialization.
[[nodiscard]] std::string panel_address_snippet(std::string_view panel_address);

// The main window's whole initialization script: its snippet, then the bridge.
[[nodiscard]] std::string main_window_init_script(std::string_view start_address,
                                                  std::string_view boot_lang);

// A further window's whole initialization script: its snippet, then the bridge.
[[nodiscard]] std::string further_window_init_script(std::string_view panel_address);

}  // namespace tovel::bridge
