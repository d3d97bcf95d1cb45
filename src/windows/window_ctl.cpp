/*
 * Turns an operation name into a call on the given window: the name is looked up in a table, the
 * matching action runs, and its error text is handed back or JSON null returned. Width and height
 * matter only to the size operation.
 */
#include "tovel/windows/window_ctl.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace tovel::windows {
namespace {

// Keep the 7 equal to the number of rows. With fewer rows the spare entry would have an empty
// name, which an empty operation string would then match.
constexpr std::array<std::pair<std::string_view, WindowOp>, 7> op_names{{
    {"size", WindowOp::size},
    {"close", WindowOp::close},
    {"front", WindowOp::front},
    {"framed", WindowOp::framed},
    {"frameless", WindowOp::frameless},
    {"maximize", WindowOp::maximize},
    {"fullscreen", WindowOp::fullscreen},
}};

// Fullscreen and maximized states are left before the size is set, and centering follows it
// because the position depends on the new size. Only a failed set_size is reported; the other
// steps are best effort.
WindowOps::Result resize(WindowOps& window, LogicalSize size) {
  (void)window.set_fullscreen(false);
  (void)window.unmaximize();
  if (auto sized = window.set_size(size); !sized) return sized;
  (void)window.center();
  return {};
}

WindowOps::Result perform(WindowOps& window, WindowOp op, std::optional<double> width,
                          std::optional<double> height) {
  switch (op) {
    case WindowOp::size:
      return resize(window, apply_size_rule(window_ctl_size_rule, width, height));
    case WindowOp::close:
      return window.close();
    case WindowOp::front:
      (void)window.show();
      // Showing comes first so that a hidden window can take the focus; only the focus result
      // reaches the caller.
      return window.set_focus();
    case WindowOp::framed:
      return window.set_decorations(true);
    case WindowOp::frameless:
      return window.set_decorations(false);
    case WindowOp::maximize:
      return window.maximize();
    case WindowOp::fullscreen:
      return window.set_fullscreen(true);
  }
  return {};
}

}  // namespace

std::optional<WindowOp> parse_window_op(std::string_view op) {
  for (const auto& [name, value] : op_names) {
    // The match is exact and case-sensitive, so "Size" is unknown.
    if (name == op) return value;
  }
  return std::nullopt;
}

std::expected<nlohmann::json, std::string> window_ctl(WindowOps& window, std::string_view op,
                                                      std::optional<double> width,
                                                      std::optional<double> height) {
  const auto parsed = parse_window_op(op);
  if (!parsed) return std::unexpected(std::string(unknown_op_text));
  if (auto done = perform(window, *parsed, width, height); !done) {
    return std::unexpected(std::move(done.error()));
  }
  return nlohmann::json(nullptr);
}

}  // namespace tovel::windows
