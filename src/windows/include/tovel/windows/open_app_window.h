#pragma once

#include <expected>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include <tovel/process/spawn.h>
#include <tovel/url/url.h>

namespace tovel::windows {

// A second instance: `exe` started with the address in the parser's serialization
// (never the page's raw text) as its only argument, with this process's standard
// streams, environment and working directory.
[[nodiscard]] process::Command second_instance_command(std::string exe, const url::Url& address);

// The body of tovel_open_app_window once "url" is read: the address check, then a
// second instance of the running executable, not waited for. Answers null as soon
// as the process has started, or the failure's text.
[[nodiscard]] std::expected<nlohmann::json, std::string> open_app_window(std::string_view url);

}  // namespace tovel::windows
