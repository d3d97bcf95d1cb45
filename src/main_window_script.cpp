#include "main_window_script.h"

#include "js_string.h"

namespace tovel {

std::string main_window_snippet(std::string_view start_address, std::string_view boot_language) {
  return "window.__TL_PANEL_URL=" + quote_js_text(start_address) + ";\n" +
         "window.__TL_BOOT_LANG=" + quote_js_text(boot_language) + ";\n";
}

}  // namespace tovel
