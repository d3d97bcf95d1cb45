#include <cstdint>

#include <tovel/config/app_context.h>

namespace tovel::config {
namespace {

// Drawn at build time by tools/draw_icons.cpp, with tools/icon_drawing.cpp.
constexpr std::uint8_t pixels[32 * 32 * 4] = {
#include "window_icon.rgba.inc"
};

}  // namespace

framework::WindowIcon window_icon() { return framework::WindowIcon{pixels, 32, 32}; }

}  // namespace tovel::config
