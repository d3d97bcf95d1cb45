#include "tovel/update/installer_name.h"

#include <gtest/gtest.h>

namespace tovel::update {
namespace {

struct NameCase {
  const char* name;
  std::string filename;
  std::expected<std::string, std::string> result;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

std::unexpected<std::string> error(const char* text) { return std::unexpected(std::string(text)); }

class InstallerNames : public testing::TestWithParam<NameCase> {};

TEST_P(InstallerNames, SanitisesThenChecksLengthThenKind) {
  EXPECT_EQ(sanitize_installer_name(GetParam().filename), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Update, InstallerNames,
    testing::Values(
        NameCase{"windows_path_and_space", "C:\\Users\\me\\Setup 1.2.EXE", "Setup1.2.EXE"},
        NameCase{"mixed_separators", "a/b\\c/d.msi", "d.msi"},
        NameCase{"climbing_out", "../../etc/passwd", error("unsupported installer kind")},
        NameCase{"dots_around", "..app.AppImage..", "app.AppImage"},
        NameCase{"inner_dots_kept", "x..deb", "x..deb"},
        NameCase{"suffix_only", ".deb", error("unsupported installer kind")},
        NameCase{"persian_letters_dropped", "\u0646\u0635\u0628.deb",
                 error("unsupported installer kind")},
        NameCase{"persian_then_ascii", "\u0646\u0635\u0628-setup.exe", "-setup.exe"},
        NameCase{"other_kind", "setup.deb.txt", error("unsupported installer kind")},
        NameCase{"empty", "", error("bad installer name")},
        NameCase{"ends_with_separator", "downloads/", error("bad installer name")},
        NameCase{"only_dots", "...", error("bad installer name")},
        NameCase{"only_dropped_characters", "\u0646\u0635\u0628 !", error("bad installer name")},
        NameCase{"128_bytes", std::string(124, 'a') + ".deb", std::string(124, 'a') + ".deb"},
        NameCase{"129_bytes", std::string(125, 'a') + ".deb", error("bad installer name")},
        // Length is counted after dropping: long input can still give a good name.
        NameCase{"long_input_short_name", std::string(300, ' ') + "a.exe", "a.exe"},
        NameCase{"case_of_suffix_ignored", "Tool.APPIMAGE", "Tool.APPIMAGE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InstallerKinds, ByLowerCasedEnding) {
  EXPECT_EQ(installer_kind("a.EXE"), InstallerKind::windows_exe);
  EXPECT_EQ(installer_kind("a.Msi"), InstallerKind::windows_msi);
  EXPECT_EQ(installer_kind("a.AppImage"), InstallerKind::appimage);
  EXPECT_EQ(installer_kind("a.deb"), InstallerKind::deb);
  EXPECT_EQ(installer_kind("a.rpm"), std::nullopt);
}

}  // namespace
}  // namespace tovel::update
