/*
 * Checks that two WebKit environment switches are set to 1 when absent and otherwise left alone.
 * The tests change the real environment of this process.
 */
#include "tovel/startup/webkit_switches.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tovel {
namespace {

constexpr const char* dmabuf = "WEBKIT_DISABLE_DMABUF_RENDERER";
constexpr const char* compositing = "WEBKIT_DISABLE_COMPOSITING_MODE";

void set_or_unset(const char* name, std::optional<std::string> value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

// Copies the value, because the pointer from getenv may not outlive a later setenv. Absent and
// empty stay distinct.
std::optional<std::string> read(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

struct SwitchCase {
  std::optional<std::string> before;
  std::string after;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << (c.before ? "\"" + *c.before + "\"" : std::string("unset"));
}

class SwitchTable : public testing::TestWithParam<SwitchCase> {};

// Only an absent switch is set; whatever the user set stays, even an empty value.
TEST_P(SwitchTable, SetsOnlyAbsentSwitches) {
  set_or_unset(dmabuf, GetParam().before);
  // Cleared for every case, as the previous one left it at 1. It also shows that each switch is
  // decided on its own.
  set_or_unset(compositing, std::nullopt);
  ASSERT_TRUE(set_webkit_switches());
  EXPECT_EQ(read(dmabuf), GetParam().after);
  EXPECT_EQ(read(compositing), "1");
}

INSTANTIATE_TEST_SUITE_P(Values, SwitchTable,
                         testing::Values(SwitchCase{std::nullopt, "1"}, SwitchCase{"0", "0"},
                                         SwitchCase{"", ""}, SwitchCase{"\xff", "\xff"}));

}  // namespace
}  // namespace tovel
