/*
 * Compares generated JavaScript with exact expected text, working outwards from the parts to the
 * whole. The snippets that set window globals are checked first, then the two window scripts, each
 * a snippet followed directly by the page bridge. Last, the bridge is compared with its source
 * file, which is read at run time, so the test needs the source tree at the path it was built
 * with.
 */
#include "tovel/bridge/init_scripts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <tovel/build_settings.h>

namespace tovel::bridge {
namespace {

// Binary mode keeps line endings as they are on disk, which the byte comparison needs. A file that
// cannot be opened gives an empty string, and the caller's placeholder search then fails.
std::string read_source(const std::string& relative) {
  std::ifstream in(std::string(TOVEL_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Snippets, MainWindowSetsBothGlobalsInOrder) {
  EXPECT_EQ(
      main_window_snippet("https://app.tovel.example/app/pos?standalone=1&sv=1.0.0.12", "fa"),
      "window.__TL_PANEL_URL=\"https://app.tovel.example/app/pos?standalone=1&sv=1.0.0.12\";\n"
      "window.__TL_BOOT_LANG=\"fa\";\n");
  // A quote or newline in the address must come out escaped, or it would end the literal early. An
  // empty language still gets its assignment.
  EXPECT_EQ(main_window_snippet("https://x/\"a\"\n", ""),
            "window.__TL_PANEL_URL=\"https://x/\\\"a\\\"\\n\";\n"
            "window.__TL_BOOT_LANG=\"\";\n");
}

TEST(Snippets, PanelAddressSetsOnlyThePanelGlobal) {
  EXPECT_EQ(
      panel_address_snippet("https://app.tovel.example/app/pos?standalone=1&sv=1.0.0.12"),
      "window.__TL_PANEL_URL=\"https://app.tovel.example/app/pos?standalone=1&sv=1.0.0.12\";\n");
}

TEST(InitScripts, BridgeFollowsTheSnippetUnchanged) {
  const std::string start = "https://app.tovel.example/app/pos";
  EXPECT_EQ(main_window_init_script(start, "de"),
            main_window_snippet(start, "de") + std::string(page_bridge_script()));
  EXPECT_EQ(further_window_init_script(start),
            panel_address_snippet(start) + std::string(page_bridge_script()));
}

// The shipped script is the file in the tree, byte for byte, with only the maker's
// domain written in.
TEST(PageBridgeScript, IsTheSourceFileWithTheMakersDomain) {
  std::string expected = read_source("scripts/page_bridge.js");
  const std::string placeholder = "@TOVEL_MAKER_DOMAIN@";
  const auto at = expected.find(placeholder);
  ASSERT_NE(at, std::string::npos);
  // The replacement below handles a single occurrence, so a second one would be left in the
  // expected text.
  ASSERT_EQ(expected.find(placeholder, at + 1), std::string::npos);
  std::string domain(build::maker_domain);
  for (char& c : domain) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  expected.replace(at, placeholder.size(), domain);

  EXPECT_EQ(std::string(page_bridge_script()), expected);
  EXPECT_NE(page_bridge_script().find("var MAKER_DOMAIN = \"" + domain + "\";"), std::string::npos);
}

}  // namespace
}  // namespace tovel::bridge
