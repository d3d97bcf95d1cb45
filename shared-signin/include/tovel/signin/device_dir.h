#pragma once

#include <cstdint>
#include <filesystem>

namespace tovel::signin {

// The device sign-in directory that every sharing application of this user
// computes alike: $TOVEL_SIGNIN_DIR when set and not empty, else
// ($XDG_RUNTIME_DIR or the temporary directory)/tovel-signin-XXXXXXXX, where
// the eight hex digits are the low 32 bits of the 64-bit FNV-1a hash of $HOME.
// Reads the environment only and creates nothing.
[[nodiscard]] std::filesystem::path signin_dir();

// The sign-out marker's value, milliseconds since the epoch; 0 whenever there
// is no usable value (no file, not a number, out of range, an unsafe directory).
[[nodiscard]] std::int64_t read_signed_out_at(const std::filesystem::path& dir);

}  // namespace tovel::signin
