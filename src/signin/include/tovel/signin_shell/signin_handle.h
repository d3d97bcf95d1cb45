#pragma once

#include <chrono>
#include <filesystem>
#include <tovel/signin/shared_signin.h>

namespace tovel::signin_shell {

// Every caller waits at most this long for the device lock before giving up as busy.
inline constexpr std::chrono::seconds device_lock_timeout{3};

// One handle per run of sign-in work: the shared secret-store entry, the device directory, the
// lock time-out and a fresh HTTP client.
[[nodiscard]] tovel::signin::SharedSignin make_signin_handle(std::filesystem::path directory);
[[nodiscard]] tovel::signin::SharedSignin make_signin_handle();

}  // namespace tovel::signin_shell
