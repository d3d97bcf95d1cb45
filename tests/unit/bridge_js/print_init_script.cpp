// Prints an initialization script exactly as the shell would install it, for the
// page-bridge tests that run it in a JavaScript engine:
//   print_init_script bridge
//   print_init_script main <start address> <boot language>
//   print_init_script further <panel address>
#include <cstdio>
#include <string>
#include <string_view>

#include <tovel/bridge/init_scripts.h>

int main(int argc, char** argv) {
  const std::string_view kind = argc > 1 ? argv[1] : "";
  std::string script;
  if (kind == "bridge" && argc == 2) {
    script = tovel::bridge::page_bridge_script();
  } else if (kind == "main" && argc == 4) {
    script = tovel::bridge::main_window_init_script(argv[2], argv[3]);
  } else if (kind == "further" && argc == 3) {
    script = tovel::bridge::further_window_init_script(argv[2]);
  } else {
    std::fputs("usage: print_init_script bridge | main START LANG | further PANEL\n", stderr);
    return 2;
  }
  return std::fwrite(script.data(), 1, script.size(), stdout) == script.size() ? 0 : 1;
}
