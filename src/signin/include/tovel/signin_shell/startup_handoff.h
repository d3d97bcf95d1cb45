#pragma once

#include <string>
#include <string_view>

namespace tovel::signin_shell {

// Why the main window opens on the start address instead of the site's hand-off address.
enum class StartOutcome { no_record, refused, offline, busy, no_vault };

[[nodiscard]] std::string_view start_outcome_word(StartOutcome outcome);

// Runs once in the setup hook, before the main window exists. With sharing on and a shared
// record in the secret store it renews the session, stores the renewed record, obtains a
// one-time ticket and returns the hand-off address that signs the page in and continues to the
// start address's path; otherwise it returns the start address. Logs exactly one line and
// never fails.
[[nodiscard]] std::string start_signin_handoff(std::string_view start_address);

}  // namespace tovel::signin_shell
