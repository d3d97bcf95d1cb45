#pragma once

#include <string>
#include <string_view>

namespace tovel::update {

// `bytes` as valid UTF-8: each ill-formed sequence becomes U+FFFD. Paths are
// operating-system bytes, but the page's answer is JSON text.
[[nodiscard]] std::string utf8_lossy(std::string_view bytes);

}  // namespace tovel::update
