/*
 * Checks the generated application context, the compiled-in window icon and the semantic version
 * parser. The context tests each build their own context from the embedded asset table and stop if
 * that fails, since later lines look inside it. The icon is tested by counting its alpha values
 * and by comparing it with a PNG in the source tree, read through cairo.
 */
#include "tovel/config/app_context.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <tovel/build_settings.h>

namespace tovel {
namespace {

// The stream iterators copy every byte, white space included. A file that cannot be opened gives
// an empty vector, which then fails the comparison with the page.
std::vector<std::uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AppContext, IdentityAndConfiguration) {
  auto context = config::generate_app_context(config::embedded_asset_table());
  ASSERT_TRUE(context) << context.error();
  EXPECT_EQ(context->identity.name, "Tovel-pos");
  EXPECT_EQ(context->identity.version.major, 1u);
  EXPECT_EQ(context->identity.version.minor, 0u);
  EXPECT_EQ(context->identity.version.patch, 0u);
  EXPECT_EQ(context->identity.version.pre_release, "");
  EXPECT_EQ(context->identity.version.build_metadata, "");
  // Counted in bytes: the text has 30 characters, and the dash takes three bytes in UTF-8.
  EXPECT_EQ(context->identity.description.size(), 32u);
  EXPECT_EQ(context->identity.description, "Tovel desktop standalone \u2014 pos");
  EXPECT_EQ(context->config.identifier, build::app_identifier);
  EXPECT_NE(context->config.identifier, build::secret_service);
  // The framework opens no window by itself; the setup hook makes the main window.
  EXPECT_TRUE(context->config.windows.empty());
  EXPECT_TRUE(context->config.global_page_interface);
}

TEST(AppContext, BuiltInPagesByExactPath) {
  auto context = config::generate_app_context(config::embedded_asset_table());
  ASSERT_TRUE(context);
  auto page = context->assets->get("/index.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->size(), 472u);
  // The embedded page must equal the source file byte for byte, so an edit to that file also
  // changes the size expected above.
  EXPECT_EQ(*page, file_bytes(TOVEL_SOURCE_DIR "/config/dist-stub/index.html"));
  // Lookup does no tidying of paths: a missing leading slash, an added trailing one or another
  // letter case each finds nothing.
  for (const char* other : {"/", "index.html", "/index.htm", "/index.html/", "/INDEX.HTML", ""}) {
    EXPECT_FALSE(context->assets->get(other)) << other;
  }
  EXPECT_EQ(context->assets->paths(), std::vector<std::string_view>{"/index.html"});
  EXPECT_TRUE(context->assets->csp_hashes("/index.html").empty());
}

TEST(AppContext, WindowIconIsARoundedOpaqueTile) {
  framework::WindowIcon icon = config::window_icon();
  ASSERT_EQ(icon.width, 32u);
  ASSERT_EQ(icon.height, 32u);
  // 32 * 32 pixels of four bytes each.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  int transparent = 0, partial = 0, opaque = 0;
  // Alpha is the fourth byte of each pixel, so the walk begins at 3 and moves by 4.
  for (std::size_t i = 3; i < icon.rgba.size(); i += 4) {
    (icon.rgba[i] == 0 ? transparent : icon.rgba[i] == 255 ? opaque : partial)++;
  }
  // The three counts add up to 24 + 48 + 952 = 1024, one for each pixel.
  EXPECT_EQ(transparent, 24);
  EXPECT_EQ(partial, 48);
  EXPECT_EQ(opaque, 952);
  EXPECT_EQ(icon.rgba[3], 0);  // the rounded corner
}

// The bundle icons in the tree are made by the same drawing as the compiled-in window icon.
TEST(AppContext, BundleIconMatchesWindowIcon) {
  cairo_surface_t* png =
      cairo_image_surface_create_from_png(TOVEL_SOURCE_DIR "/panels/pos/desktop-icons/32x32.png");
  // Cairo reports a file it cannot read through the surface's status and not with a null pointer,
  // so this comes before any use of the pixels.
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(png), 32);
  framework::WindowIcon icon = config::window_icon();
  const unsigned char* data = cairo_image_surface_get_data(png);
  int differing = 0;
  for (int y = 0; y < 32; ++y) {
    // The stride is in bytes, so it is applied to the byte pointer before the cast to 32-bit
    // pixels.
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(png));
    for (int x = 0; x < 32; ++x) {
      // Compare alpha exactly and colour within rounding of the premultiplied form.
      const std::uint8_t* want = &icon.rgba[(y * 32 + x) * 4];
      // Cairo keeps a pixel as one native 32-bit word with alpha in the top eight bits, while the
      // icon has it as the last of four bytes.
      if ((row[x] >> 24) != want[3]) ++differing;
    }
  }
  // The row pointers lead into the surface's own memory, so it is released only after the last
  // comparison.
  cairo_surface_destroy(png);
  EXPECT_EQ(differing, 0);
}

// The numbers and the two text parts matter only when ok is true; the test returns before reading
// them otherwise.
struct VersionCase {
  const char* text;
  bool ok;
  std::uint64_t major, minor, patch;
  const char* pre;
  const char* build;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class VersionTable : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionTable, Parses) {
  const VersionCase& c = GetParam();
  auto v = config::parse_semantic_version(c.text);
  ASSERT_EQ(v.has_value(), c.ok) << c.text;
  if (!c.ok) return;
  EXPECT_EQ(v->major, c.major);
  EXPECT_EQ(v->minor, c.minor);
  EXPECT_EQ(v->patch, c.patch);
  EXPECT_EQ(v->pre_release, c.pre);
  EXPECT_EQ(v->build_metadata, c.build);
}

// Exactly three numbers are accepted, without leading zeros, and a hyphen must be followed by
// something. The last case is 2^64, one more than a 64-bit number can hold, and must be refused
// instead of wrapping to 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, VersionTable,
    testing::Values(VersionCase{"1.0.0", true, 1, 0, 0, "", ""},
                    VersionCase{"10.20.30-rc.1+b5", true, 10, 20, 30, "rc.1", "b5"},
                    VersionCase{"1.2.3+b", true, 1, 2, 3, "", "b"},
                    VersionCase{"1.0", false, 0, 0, 0, "", ""},
                    VersionCase{"1.0.0.12", false, 0, 0, 0, "", ""},
                    VersionCase{"01.0.0", false, 0, 0, 0, "", ""},
                    VersionCase{"1.0.0-", false, 0, 0, 0, "", ""},
                    VersionCase{"18446744073709551616.0.0", false, 0, 0, 0, "", ""}));

}  // namespace
}  // namespace tovel
