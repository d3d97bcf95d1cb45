#include "tovel/process/system_error.h"

#include <cstring>

namespace tovel::process {

std::string system_error_text(int code) {
  // strerror_r, not strerror: commands run on several threads.
  char buffer[256];
  const char* description = ::strerror_r(code, buffer, sizeof buffer);
  std::string text = description;
  text += " (os error ";
  text += std::to_string(code);
  text += ')';
  return text;
}

std::string SystemError::display_text() const { return system_error_text(code); }

}  // namespace tovel::process
