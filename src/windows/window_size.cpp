#include "tovel/windows/window_size.h"

namespace tovel::windows {

// Width and height are settled independently. With limits 300 to 2000, a request of 100 gives 300
// and 5000 gives 2000; a missing value takes the fallback, which is clamped too.
LogicalSize apply_size_rule(const SizeRule& rule, std::optional<double> width,
                            std::optional<double> height) {
  auto clamp = [](double value, double least, double most) {
    if (value < least) value = least;
    if (value > most) value = most;
    return value;
  };
  return LogicalSize{
      clamp(width.value_or(rule.fallback.width), rule.least.width, rule.most.width),
      clamp(height.value_or(rule.fallback.height), rule.least.height, rule.most.height),
  };
}

}  // namespace tovel::windows
