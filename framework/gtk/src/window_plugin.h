// The window-state queries of the "window" plugin, answered for the calling window.
#pragma once

#include <memory>

#include <tovel/framework/plugins.h>

namespace tovel::framework::detail {

struct App;

// "plugin:window|inner_size", "outer_size", "is_maximized", "is_fullscreen", "is_decorated",
// "is_visible", "is_focused", "title", "scale_factor". Main thread.
[[nodiscard]] PluginHandler window_plugin(std::weak_ptr<App> app);

}  // namespace tovel::framework::detail
