#include "window_route_ops.h"

#include <cmath>

namespace tovel {
namespace {

std::expected<void, std::string> text_of(framework::Result<void> result) {
  if (!result) return std::unexpected(framework::framework_error_text(result.error()));
  return {};
}

// GTK sizes windows in whole logical pixels; the rules' bounds keep the values far from the
// int range.
framework::Size whole_pixels(windows::LogicalSize size) {
  return {static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height))};
}

}  // namespace

using Result = windows::WindowOps::Result;

Result FrameworkWindowOps::set_fullscreen(bool on) {
  return text_of(framework::window_set_fullscreen(window_, on));
}
Result FrameworkWindowOps::unmaximize() { return text_of(framework::window_unmaximize(window_)); }
Result FrameworkWindowOps::set_size(windows::LogicalSize size) {
  return text_of(framework::window_set_size(window_, whole_pixels(size)));
}
Result FrameworkWindowOps::center() { return text_of(framework::window_center(window_)); }
Result FrameworkWindowOps::close() { return text_of(framework::window_close(window_)); }
Result FrameworkWindowOps::show() { return text_of(framework::window_show(window_)); }
Result FrameworkWindowOps::set_focus() { return text_of(framework::window_set_focus(window_)); }
Result FrameworkWindowOps::set_decorations(bool on) {
  return text_of(framework::window_set_decorations(window_, on));
}
Result FrameworkWindowOps::maximize() { return text_of(framework::window_maximize(window_)); }

bool FrameworkFurtherWindows::bring_forward(std::string_view label) {
  auto window = framework::get_webview_window(app_, label);
  if (!window) return false;
  (void)framework::window_show(*window);
  (void)framework::window_set_focus(*window);
  return true;
}

std::expected<void, std::string> FrameworkFurtherWindows::open(
    const windows::FurtherWindowSpec& spec) {
  // Nothing beyond these settings: unlike the main window, a further window has no minimum
  // size, opens unmaximized, and gets neither the media settings nor the permission handler,
  // so WebKit refuses its pages' permission requests.
  const framework::Size size = whole_pixels(spec.size);
  auto builder = framework::new_webview_window_builder(
      app_, spec.label, framework::WindowUrl::external(spec.address));
  builder.title(spec.title)
      .inner_size(size.width, size.height)
      .add_initialization_script(spec.init_script);
  auto window = framework::build_webview_window(std::move(builder));
  if (!window) return std::unexpected(framework::framework_error_text(window.error()));
  (void)framework::window_set_focus(*window);
  return {};
}

}  // namespace tovel
