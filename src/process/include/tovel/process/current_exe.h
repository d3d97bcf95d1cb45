#pragma once

#include <expected>
#include <string>

#include <tovel/process/system_error.h>

namespace tovel::process {

// The path of the running executable.
[[nodiscard]] std::expected<std::string, SystemError> current_exe_path();

}  // namespace tovel::process
