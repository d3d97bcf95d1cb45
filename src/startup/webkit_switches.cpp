/*
 * Sets WebKit's environment switches, stopping at the first failure; a switch set before it stays
 * set.
 */
#include "tovel/startup/webkit_switches.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tovel {
namespace {

std::expected<void, std::string> set_env_flag(const char* name) {
  if (::setenv(name, "1", 1) != 0) {
    return std::unexpected(std::string("failed to set ") + name + "=1: " + std::strerror(errno));
  }
  return {};
}

}  // namespace

std::expected<void, std::string> set_webkit_switches() {
  for (const char* name : {"WEBKIT_DISABLE_DMABUF_RENDERER", "WEBKIT_DISABLE_COMPOSITING_MODE"}) {
    // A variable set to an empty value is also present, so it is left alone.
    if (std::getenv(name) != nullptr) continue;
    if (auto set = set_env_flag(name); !set) return set;
  }
  return {};
}

}  // namespace tovel
