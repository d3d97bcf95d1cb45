#include "icon_drawing.h"

#include <cmath>

namespace tovel::config {
namespace {

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  const double pi = std::acos(-1.0);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
  cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

void fill_rgb(cairo_t* cr, int rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                       (rgb & 0xff) / 255.0);
  cairo_fill(cr);
}

}  // namespace

void draw_app_icon(cairo_t* cr, int size) {
  cairo_save(cr);
  // Every measure below is on a 32-unit grid, the size of the window icon.
  cairo_scale(cr, size / 32.0, size / 32.0);

  // The tile: a rounded square in a brown gradient, light at the top left, dark at the bottom
  // right.
  rounded_rect(cr, 0, 0, 32, 32, 6.85);
  cairo_pattern_t* tile = cairo_pattern_create_linear(0, 0, 32, 32);
  cairo_pattern_add_color_stop_rgb(tile, 0, 0xc0 / 255.0, 0x8a / 255.0, 0x5c / 255.0);
  cairo_pattern_add_color_stop_rgb(tile, 1, 0x5a / 255.0, 0x36 / 255.0, 0x1f / 255.0);
  cairo_set_source(cr, tile);
  cairo_fill(cr);
  cairo_pattern_destroy(tile);

  // The payment card, light and slightly pink.
  rounded_rect(cr, 5, 9, 22, 15, 2);
  fill_rgb(cr, 0xf7e7e4);
  // Its dark brown stripe across the upper part.
  cairo_rectangle(cr, 5, 12, 22, 3);
  fill_rgb(cr, 0x3f2414);
  // The chip at the lower left, and a short line of text beside it.
  rounded_rect(cr, 8, 17.5, 4.5, 3.5, 0.8);
  fill_rgb(cr, 0x2fc4d8);
  cairo_rectangle(cr, 14.5, 19, 7, 1.5);
  fill_rgb(cr, 0x8e7a6c);

  cairo_restore(cr);
}

std::vector<std::uint8_t> app_icon_rgba(int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  draw_app_icon(cr, size);
  cairo_destroy(cr);
  cairo_surface_flush(surface);

  // Cairo keeps premultiplied pixels in native-endian 32-bit words; the icon format wants
  // straight bytes in R, G, B, A order.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < size; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < size; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      auto straight = [a](std::uint32_t c) {
        return static_cast<std::uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a);
      };
      std::uint8_t* o = &out[(static_cast<std::size_t>(y) * size + x) * 4];
      o[0] = straight((p >> 16) & 0xff);
      o[1] = straight((p >> 8) & 0xff);
      o[2] = straight(p & 0xff);
      o[3] = static_cast<std::uint8_t>(a);
    }
  }
  cairo_surface_destroy(surface);
  return out;
}

}  // namespace tovel::config
