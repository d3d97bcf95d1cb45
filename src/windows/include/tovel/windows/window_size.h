#pragma once

#include <optional>

namespace tovel::windows {

// A window's inner size in logical (device-independent) pixels. Fractions are
// kept: they are what the page asked for.
struct LogicalSize {
  double width = 0;
  double height = 0;

  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

struct SizeRule {
  LogicalSize fallback;  // when the page gives no value
  LogicalSize least;
  LogicalSize most;
};

// The page's wish, defaulted and then clamped: raised to `least`, then lowered to
// `most`, width and height each on their own.
[[nodiscard]] LogicalSize apply_size_rule(const SizeRule& rule, std::optional<double> width,
                                          std::optional<double> height);

}  // namespace tovel::windows
