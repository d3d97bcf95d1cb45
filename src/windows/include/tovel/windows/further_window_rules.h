#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <tovel/windows/window_size.h>

namespace tovel::windows {

inline constexpr std::string_view default_window_label = "tovel-game";
inline constexpr std::size_t max_label_chars = 48;
inline constexpr std::string_view default_further_window_title = "tovel";

// The label of a further window from the page's wish (the default label when the
// page gives none; an empty wish counts as given): only ASCII letters, digits,
// "_" and "-" are kept, at most 48 of them; when nothing is kept, the default.
// The label decides what the window's page may call, so nothing outside that
// set may reach the access rules' label patterns.
[[nodiscard]] std::string further_window_label(std::optional<std::string_view> wished);

// 1280 x 800 by default, at least 480 x 360, at most 7680 x 4320.
inline constexpr SizeRule further_window_size_rule{{1280, 800}, {480, 360}, {7680, 4320}};

}  // namespace tovel::windows
