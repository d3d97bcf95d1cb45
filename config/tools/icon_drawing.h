// The application's icon, drawn from code so that the window icon and the bundle icons are the
// same picture at every size.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace tovel::config {

// Draws the icon into the square (0, 0)-(size, size) of the context.
void draw_app_icon(cairo_t* cr, int size);

// The icon as rows of straight (not premultiplied) red, green, blue, alpha bytes.
[[nodiscard]] std::vector<std::uint8_t> app_icon_rgba(int size);

}  // namespace tovel::config
