/*
 * Compares local against remote first, so the pattern test runs only when pattern and page both
 * exist.
 */
#include <tovel/framework/resolved_access.h>

namespace tovel::framework {

bool OriginRule::matches(const CallOrigin& origin) const noexcept {
  if (is_local() || origin.is_local()) return is_local() == origin.is_local();
  return remote_->pattern.test(*origin.page());
}

}  // namespace tovel::framework
