#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include <tovel/signin/shared_signin.h>

namespace tovel::signin_shell {

// The blocking sign-in work behind the page's commands. Each runs on the blocking pool, builds
// its own handle for `directory`, logs one line and fails with the kind whose word the page is
// told.

// Turns the page's access token into a shared record (ticket, client session, secret store).
[[nodiscard]] std::expected<void, tovel::signin::SigninFailure> signin_mint_task(
    std::string access_token, std::filesystem::path directory);

// Redeems a ticket the page was handed and stores the resulting shared record.
[[nodiscard]] std::expected<void, tovel::signin::SigninFailure> signin_adopt_task(
    std::string ticket, std::filesystem::path directory);

// Signs the device out everywhere; true when a shared record existed and was removed.
[[nodiscard]] std::expected<bool, tovel::signin::SigninFailure> signin_forget_task(
    std::filesystem::path directory);

}  // namespace tovel::signin_shell
