#pragma once

#include <expected>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include <tovel/windows/window_size.h>

namespace tovel::windows {

inline constexpr std::string_view unknown_op_text = "tovel_window_ctl: unknown op";

enum class WindowOp {
  size,
  close,
  front,
  framed,
  frameless,
  maximize,
  fullscreen,
};

// The op by its exact, case-sensitive name; none for anything else.
[[nodiscard]] std::optional<WindowOp> parse_window_op(std::string_view op);

// "size": 1280 x 800 by default, at least 320 x 240, at most 7680 x 4320.
inline constexpr SizeRule window_ctl_size_rule{{1280, 800}, {320, 240}, {7680, 4320}};

// The calling window's operations, as the framework offers them. Each reports
// success or the framework error's display text.
class WindowOps {
 public:
  using Result = std::expected<void, std::string>;
  virtual ~WindowOps() = default;
  virtual Result set_fullscreen(bool on) = 0;
  virtual Result unmaximize() = 0;
  virtual Result set_size(LogicalSize size) = 0;
  virtual Result center() = 0;
  virtual Result close() = 0;
  virtual Result show() = 0;
  virtual Result set_focus() = 0;
  virtual Result set_decorations(bool on) = 0;
  virtual Result maximize() = 0;
};

// The body of tovel_window_ctl once the arguments are read: performs `op` on the
// calling window and answers null, or the text of the one failure that counts.
// "size" leaves full screen and restores the window first (both may fail
// silently: the window may be neither), then sets the size and, only when that
// worked, centres it (a failed centring still answers null). "front" shows, then
// focuses; only the focus counts, because showing an already visible window may
// report a failure. An unknown op does nothing to the window.
[[nodiscard]] std::expected<nlohmann::json, std::string> window_ctl(WindowOps& window,
                                                                    std::string_view op,
                                                                    std::optional<double> width,
                                                                    std::optional<double> height);

}  // namespace tovel::windows
