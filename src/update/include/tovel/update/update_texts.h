#pragma once

#include <string_view>

// The failure texts the page sees from the update commands.
namespace tovel::update::texts {

inline constexpr std::string_view not_own_page = "not the application's own page";
inline constexpr std::string_view bad_installer_name = "bad installer name";
inline constexpr std::string_view unsupported_installer_kind = "unsupported installer kind";
inline constexpr std::string_view unsafe_update_folder = "unsafe update folder";
inline constexpr std::string_view state_poisoned = "state poisoned";
inline constexpr std::string_view bad_base64 = "bad base64";
inline constexpr std::string_view no_download = "no download in progress";
inline constexpr std::string_view incomplete_download = "incomplete download";
inline constexpr std::string_view size_mismatch = "size mismatch";
inline constexpr std::string_view failed_to_start = "Failed to start installer: ";

}  // namespace tovel::update::texts
