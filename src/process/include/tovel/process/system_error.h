#pragma once

#include <string>

namespace tovel::process {

// An operating-system error number, as pages and logs see it.
struct SystemError {
  int code = 0;

  // The system's description followed by " (os error N)", for example
  // "Permission denied (os error 13)".
  [[nodiscard]] std::string display_text() const;
};

[[nodiscard]] std::string system_error_text(int code);

}  // namespace tovel::process
