// Reading the process environment as text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tovel {

// Looks a variable up; absent when it is unset or its value is not valid UTF-8 (a value that is
// not text counts as not given). The rules that read the environment take one of these, so
// tests can hand them a table instead of the real environment.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

[[nodiscard]] std::optional<std::string> env_var(std::string_view name);

// The real environment.
[[nodiscard]] EnvLookup process_env();

}  // namespace tovel
