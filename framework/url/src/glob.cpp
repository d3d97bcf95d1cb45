#include "tovel/url/glob.h"

namespace tovel::url {

bool GlobPattern::matches(std::string_view) const { return false; }
std::expected<GlobPattern, std::string> compile_glob(std::string_view) {
  return std::unexpected("not yet");
}

}  // namespace tovel::url
