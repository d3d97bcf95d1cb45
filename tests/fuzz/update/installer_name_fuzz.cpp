// Any "filename" a page may send. The cleaner gives what the name rules written out step by step
// give, or fails with their text; what it keeps is a plain name in the update folder (no
// separator, no dot at either end, 1 to 128 bytes of the kept characters) of a known installer
// kind, and cleaning it again changes nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <tovel/update/installer_name.h>

#include "fuzz_check.h"

namespace {

bool kept(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

using tovel::update::InstallerKind;

std::optional<InstallerKind> reference_kind(std::string_view name) {
  std::string lower;
  for (const char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  if (lower.ends_with(".exe")) return InstallerKind::windows_exe;
  if (lower.ends_with(".msi")) return InstallerKind::windows_msi;
  if (lower.ends_with(".appimage")) return InstallerKind::appimage;
  if (lower.ends_with(".deb")) return InstallerKind::deb;
  return std::nullopt;
}

std::expected<std::string, std::string> reference_name(std::string_view filename) {
  // 1. The part after the last "/" or "\".
  std::string_view last = filename;
  for (std::size_t i = 0; i < filename.size(); ++i) {
    if (filename[i] == '/' || filename[i] == '\\') last = filename.substr(i + 1);
  }
  // 2. Only the kept characters.
  std::string name;
  std::ranges::copy_if(last, std::back_inserter(name), kept);
  // 3. No dot at either end.
  while (!name.empty() && name.front() == '.') name.erase(name.begin());
  while (!name.empty() && name.back() == '.') name.pop_back();
  // 4. and 5.
  if (name.empty() || name.size() > 128) return std::unexpected("bad installer name");
  if (!reference_kind(name)) return std::unexpected("unsupported installer kind");
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view filename(reinterpret_cast<const char*>(data), size);

  FUZZ_REQUIRE(tovel::update::installer_kind(filename) == reference_kind(filename));

  const auto name = tovel::update::sanitize_installer_name(filename);
  FUZZ_REQUIRE(name == reference_name(filename));
  if (!name) return 0;
  FUZZ_REQUIRE(!name->empty() && name->size() <= 128);
  FUZZ_REQUIRE(std::ranges::all_of(*name, kept));
  FUZZ_REQUIRE(name->front() != '.' && name->back() != '.');
  FUZZ_REQUIRE(tovel::update::installer_kind(*name).has_value());
  FUZZ_REQUIRE(tovel::update::sanitize_installer_name(*name) == name);
  return 0;
}
