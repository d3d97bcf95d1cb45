// Build tool: writes the icon in the forms the build needs.
//   draw_icons rgba OUT.inc      the 32 x 32 window icon as a C++ byte list
//   draw_icons png SIZE OUT.png  one bundle icon
//   draw_icons ico OUT.ico       a Windows icon holding 32 x 32 and 256 x 256 PNG images
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "icon_drawing.h"

namespace {

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

std::vector<unsigned char> png_bytes(int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  tovel::config::draw_app_icon(cr, size);
  cairo_destroy(cr);
  std::vector<unsigned char> out;
  cairo_surface_write_to_png_stream(surface, append, &out);
  cairo_surface_destroy(surface);
  return out;
}

void put16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}
void put32(std::vector<unsigned char>& out, unsigned long v) {
  put16(out, v & 0xffff);
  put16(out, (v >> 16) & 0xffff);
}

bool write_file(const char* path, const std::vector<unsigned char>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

int usage() {
  std::fprintf(stderr, "usage: draw_icons rgba OUT | png SIZE OUT | ico OUT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string mode = argv[1];
  if (mode == "rgba") {
    std::vector<std::uint8_t> pixels = tovel::config::app_icon_rgba(32);
    std::ofstream file(argv[2]);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      file << static_cast<unsigned>(pixels[i]) << (i % 16 == 15 ? ",\n" : ",");
    }
    return file ? 0 : 1;
  }
  if (mode == "png" && argc == 4) {
    return write_file(argv[3], png_bytes(std::atoi(argv[2]))) ? 0 : 1;
  }
  if (mode == "ico") {
    const int sizes[] = {32, 256};
    std::vector<std::vector<unsigned char>> images;
    for (int size : sizes) images.push_back(png_bytes(size));
    std::vector<unsigned char> out;
    put16(out, 0);
    put16(out, 1);  // icon
    put16(out, static_cast<unsigned>(images.size()));
    unsigned long offset = 6 + 16 * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
      out.push_back(static_cast<unsigned char>(sizes[i] % 256));  // 0 means 256
      out.push_back(static_cast<unsigned char>(sizes[i] % 256));
      out.push_back(0);
      out.push_back(0);
      put16(out, 1);
      put16(out, 32);
      put32(out, images[i].size());
      put32(out, offset);
      offset += images[i].size();
    }
    for (auto& image : images) out.insert(out.end(), image.begin(), image.end());
    return write_file(argv[2], out) ? 0 : 1;
  }
  return usage();
}
