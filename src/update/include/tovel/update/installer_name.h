#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tovel::update {

// How an installer is started, by the end of its lower-cased file name.
enum class InstallerKind {
  windows_exe,  // ".exe": the file itself with "/S", "/UPDATE", "/R"
  windows_msi,  // ".msi": the file itself with "/S", "/UPDATE", "/R"
  appimage,     // ".appimage": the file itself, made executable first
  deb,          // ".deb": handed to xdg-open
};

// The kind of `file_name`, compared without ASCII letter case; none for any
// other ending.
[[nodiscard]] std::optional<InstallerKind> installer_kind(std::string_view file_name);

// Turns the page's "filename" into a safe name inside the update folder: the part
// after the last "/" or "\", only ASCII letters, digits, "-", "." and "_" kept,
// dots removed from both ends. Fails with "bad installer name" unless 1 to 128
// bytes remain, then with "unsupported installer kind" unless the name ends with
// a known kind. The name keeps its letter case.
[[nodiscard]] std::expected<std::string, std::string> sanitize_installer_name(
    std::string_view filename);

}  // namespace tovel::update
