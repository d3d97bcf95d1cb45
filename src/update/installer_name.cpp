#include "tovel/update/installer_name.h"

#include <array>
#include <utility>

#include <tovel/update/update_texts.h>

namespace tovel::update {
namespace {

constexpr std::size_t max_name_bytes = 128;

// Tested in this order.
constexpr std::array<std::pair<std::string_view, InstallerKind>, 4> installer_suffixes{{
    {".exe", InstallerKind::windows_exe},
    {".msi", InstallerKind::windows_msi},
    {".appimage", InstallerKind::appimage},
    {".deb", InstallerKind::deb},
}};

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_kept(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

}  // namespace

std::optional<InstallerKind> installer_kind(std::string_view file_name) {
  std::string lower(file_name);
  for (char& c : lower) c = ascii_lower(c);
  for (const auto& [suffix, kind] : installer_suffixes) {
    if (lower.ends_with(suffix)) return kind;
  }
  return std::nullopt;
}

std::expected<std::string, std::string> sanitize_installer_name(std::string_view filename) {
  const auto last_separator = filename.find_last_of("/\\");
  if (last_separator != std::string_view::npos) filename.remove_prefix(last_separator + 1);

  std::string name;
  for (char c : filename) {
    if (is_kept(c)) name += c;
  }
  const auto first = name.find_first_not_of('.');
  if (first == std::string::npos) {
    name.clear();
  } else {
    name = name.substr(first, name.find_last_not_of('.') - first + 1);
  }

  if (name.empty() || name.size() > max_name_bytes) {
    return std::unexpected(std::string(texts::bad_installer_name));
  }
  if (!installer_kind(name)) return std::unexpected(std::string(texts::unsupported_installer_kind));
  return name;
}

}  // namespace tovel::update
