#include "window_routes.h"

#include <optional>
#include <string>

#include <tovel/framework/command_arg.h>
#include <tovel/windows/open_app_window.h>
#include <tovel/windows/open_window.h>
#include <tovel/windows/window_ctl.h>

#include "command_answer.h"
#include "window_route_ops.h"

namespace tovel {

using framework::command_arg;

void tovel_window_ctl(framework::Invoke call) {
  constexpr std::string_view name = "tovel_window_ctl";
  auto window = framework::calling_webview_window(call);
  if (!window) return reject(call, framework::framework_error_text(window.error()));
  // All three are read for every op, so a bad size fails also an op that ignores it.
  auto op = command_arg<std::string>(call.payload, name, "op");
  if (!op) return reject(call, std::move(op.error()));
  auto width = command_arg<std::optional<double>>(call.payload, name, "width");
  if (!width) return reject(call, std::move(width.error()));
  auto height = command_arg<std::optional<double>>(call.payload, name, "height");
  if (!height) return reject(call, std::move(height.error()));

  FrameworkWindowOps ops(*std::move(window));
  answer(call, windows::window_ctl(ops, *op, *width, *height));
}

void tovel_open_window(framework::Invoke call) {
  constexpr std::string_view name = "tovel_open_window";
  auto url = command_arg<std::string>(call.payload, name, "url");
  if (!url) return reject(call, std::move(url.error()));
  auto width = command_arg<std::optional<double>>(call.payload, name, "width");
  if (!width) return reject(call, std::move(width.error()));
  auto height = command_arg<std::optional<double>>(call.payload, name, "height");
  if (!height) return reject(call, std::move(height.error()));
  auto label = command_arg<std::optional<std::string>>(call.payload, name, "label");
  if (!label) return reject(call, std::move(label.error()));
  auto title = command_arg<std::optional<std::string>>(call.payload, name, "title");
  if (!title) return reject(call, std::move(title.error()));

  FrameworkFurtherWindows further(call.app);
  answer(call, windows::open_window(further, {
                                                 .url = *url,
                                                 .width = *width,
                                                 .height = *height,
                                                 .label = *label,
                                                 .title = *title,
                                             }));
}

void tovel_open_app_window(framework::Invoke call) {
  auto url = command_arg<std::string>(call.payload, "tovel_open_app_window", "url");
  if (!url) return reject(call, std::move(url.error()));
  answer(call, windows::open_app_window(*url));
}

}  // namespace tovel
