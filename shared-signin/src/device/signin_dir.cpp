#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <tovel/signin/device_dir.h>

#include "text/text.h"

namespace tovel::signin {

namespace {

std::string_view env_value(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view{} : std::string_view(value);
}

// The low 32 bits of 64-bit FNV-1a equal this 32-bit walk, since the low bits
// of a product depend only on the low bits of its factors. Every sharing
// application must compute exactly this value.
std::uint32_t home_hash(std::string_view home) {
  std::uint32_t hash = 0x84222325u;
  for (const char c : home) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x1B3u;
  }
  return hash;
}

}  // namespace

std::filesystem::path signin_dir() {
  if (const auto explicit_dir = env_value("TOVEL_SIGNIN_DIR"); !explicit_dir.empty()) {
    return std::filesystem::path(std::string(explicit_dir));
  }
  std::string_view base = env_value("XDG_RUNTIME_DIR");
  // An empty TMPDIR would put the directory in the current working directory.
  if (base.empty()) base = env_value("TMPDIR");
  if (base.empty()) base = "/tmp";

  std::string_view home = env_value("HOME");
  if (!text::is_utf8(home)) home = {};
  char name[32];
  std::snprintf(name, sizeof name, "tovel-signin-%08x", static_cast<unsigned>(home_hash(home)));
  return std::filesystem::path(std::string(base)) / name;
}

}  // namespace tovel::signin
