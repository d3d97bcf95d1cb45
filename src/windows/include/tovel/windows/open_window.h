#pragma once

#include <expected>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include <tovel/url/url.h>
#include <tovel/windows/window_size.h>

namespace tovel::windows {

// Everything a new further window is built with. Anything not here stays at the
// framework's and the web view's defaults: no minimum size, not maximized, no
// media settings, no permission handler.
struct FurtherWindowSpec {
  std::string label;
  url::Url address;  // loaded as an outside address
  std::string title;
  LogicalSize size;  // logical inner size
  // For the main frame only: the panel-address snippet, then the page bridge.
  std::string init_script;
};

// The framework's side of tovel_open_window.
class FurtherWindows {
 public:
  virtual ~FurtherWindows() = default;
  // When a window with a web view has `label`: shows it and gives it the focus
  // (ignoring failures of both) and returns true. False when there is none.
  virtual bool bring_forward(std::string_view label) = 0;
  // Builds the window (a failure: the framework error's display text), then
  // gives it the focus, ignoring a failure of that.
  virtual std::expected<void, std::string> open(const FurtherWindowSpec& spec) = 0;
};

struct OpenWindowArgs {
  std::string_view url = {};
  std::optional<double> width = std::nullopt;
  std::optional<double> height = std::nullopt;
  std::optional<std::string_view> label = std::nullopt;
  std::optional<std::string_view> title = std::nullopt;
};

// The body of tovel_open_window once the arguments are read: the address check
// first (also for a label that is open already), then the label; an open label is
// brought forward unchanged and not reloaded; otherwise a new window opens.
// Answers null or the failure's text.
[[nodiscard]] std::expected<nlohmann::json, std::string> open_window(FurtherWindows& windows,
                                                                     const OpenWindowArgs& args);

}  // namespace tovel::windows
