// Failure texts of the arguments that the framework supplies from the call itself rather than
// from the payload. They reach the page unchanged.
#pragma once

#include <string>
#include <string_view>

namespace tovel::framework {

// The calling web view is not held by a window, so a command that needs its window cannot run.
inline constexpr std::string_view calling_window_error_text =
    "calling window: the web view is not part of a window";

// A command asked for an application-wide state object that was never registered, as in
// "slot: state not registered for tovel_update_begin".
[[nodiscard]] inline std::string missing_state_text(std::string_view state_name,
                                                    std::string_view command) {
  std::string text(state_name);
  text.append(": state not registered for ").append(command);
  return text;
}

}  // namespace tovel::framework
