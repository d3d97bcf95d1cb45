// Environment switches that WebKit reads when it starts.
#pragma once

#include <expected>
#include <string>

namespace tovel {

// Sets WEBKIT_DISABLE_DMABUF_RENDERER and WEBKIT_DISABLE_COMPOSITING_MODE to "1", each only
// when it is absent; a value the user set, whatever it is, stays. Both turn off WebKit's GL
// capability check, which otherwise holds up the start of its child processes. Must run before
// any other thread exists. The error names the variable that could not be set.
[[nodiscard]] std::expected<void, std::string> set_webkit_switches();

}  // namespace tovel
