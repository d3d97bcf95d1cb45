#include "tovel/bridge/init_scripts.h"

#include <tovel/bridge/js_string_literal.h>

#include "page_bridge_js.h"

namespace tovel::bridge {
namespace {

void append_global(std::string& out, std::string_view name, std::string_view value) {
  out += "window.";
  out += name;
  out += '=';
  out += quote_js_string(value);
  out += ";\n";
}

}  // namespace

std::string_view page_bridge_script() { return page_bridge_js; }

std::string main_window_snippet(std::string_view start_address, std::string_view boot_lang) {
  std::string out;
  append_global(out, "__TL_PANEL_URL", start_address);
  append_global(out, "__TL_BOOT_LANG", boot_lang);
  return out;
}

std::string panel_address_snippet(std::string_view panel_address) {
  std::string out;
  append_global(out, "__TL_PANEL_URL", panel_address);
  return out;
}

std::string main_window_init_script(std::string_view start_address, std::string_view boot_lang) {
  std::string out = main_window_snippet(start_address, boot_lang);
  out += page_bridge_js;
  return out;
}

std::string further_window_init_script(std::string_view panel_address) {
  std::string out = panel_address_snippet(panel_address);
  out += page_bridge_js;
  return out;
}

}  // namespace tovel::bridge
