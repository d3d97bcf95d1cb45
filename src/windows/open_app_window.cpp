/*
 * Checks the address, then starts this same executable again with the address as its only
 * argument. Success, a JSON null, means only that the process was started, not that a window
 * appeared in it.
 */
#include "tovel/windows/open_app_window.h"

#include <nlohmann/json.hpp>

#include <tovel/process/current_exe.h>
#include <tovel/windows/window_address.h>

namespace tovel::windows {

process::Command second_instance_command(std::string exe, const url::Url& address) {
  // The normalized href is passed rather than the caller's raw text, copied so the command doesn't
  // depend on the parsed address.
  return process::Command{
      .program = std::move(exe),
      .args = {std::string(address.href())},
      .output = process::ChildOutput::inherit,
  };
}

std::expected<nlohmann::json, std::string> open_app_window(std::string_view url) {
  auto address = check_window_address(AddressCommand::open_app_window, url);
  if (!address) return std::unexpected(std::move(address.error()));
  auto exe = process::current_exe_path();
  if (!exe) return std::unexpected(exe.error().display_text());
  if (auto started = process::spawn_process(second_instance_command(std::move(*exe), *address));
      !started) {
    return std::unexpected(started.error().display_text());
  }
  return nlohmann::json(nullptr);
}

}  // namespace tovel::windows
