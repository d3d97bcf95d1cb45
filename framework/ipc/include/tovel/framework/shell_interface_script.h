// The page-side interface (scripts/shell_interface.js), built into the program. It still holds
// the key placeholder; script_with_invoke_key writes the run's key in before injection.
#pragma once

#include <string_view>

namespace tovel::framework {

[[nodiscard]] std::string_view shell_interface_script();

}  // namespace tovel::framework
