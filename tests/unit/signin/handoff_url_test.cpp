#include "tovel/signin/handoff_url.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tovel::signin {
namespace {

struct Case {
  const char* name;
  std::string input;
  std::string expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class NextPath : public testing::TestWithParam<Case> {};

TEST_P(NextPath, KeepsOnlyASameSitePath) {
  EXPECT_EQ(sanitize_next_path(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, NextPath,
    testing::Values(Case{"pathAndQuery",
                         "https://app.tovel.example/app/pos?standalone=1&sv=1.0.0.12",
                         "/app/pos?standalone=1&sv=1.0.0.12"},
                    Case{"hostOnly", "https://app.tovel.example", "/"},
                    Case{"queryWithoutPath", "https://app.tovel.example?a=1", "/?a=1"},
                    Case{"doubleSolidusPath", "https://app.tovel.example//other/x", "/other/x"},
                    Case{"portAndUserInfo", "https://user:pw@evil.example:8443/p", "/p"},
                    Case{"surroundedBySpaces", "  /a/b?c=d#e \n", "/a/b?c=d#e"},
                    Case{"unicodeSpaces", "\xE2\x80\x83/a\xC2\xA0", "/a"},
                    Case{"tripleSolidus", "///a", "/a"}, Case{"onlySolidi", "////", "/"},
                    Case{"relativeText", "app/pos", "/pos"}, Case{"noSeparator", "apppos", "/"},
                    Case{"empty", "", "/"}, Case{"fragmentOnly", "#top", "/#top"},
                    Case{"queryOnly", "?x=1", "/?x=1"},
                    Case{"addressInQuery", "/go?to=https://app.tovel.example/y", "/y"},
                    Case{"schemeRelative", "//evil.example/x", "/evil.example/x"}),
    [](const auto& info) { return info.param.name; });

class PercentEncode : public testing::TestWithParam<Case> {};

TEST_P(PercentEncode, EscapesAllButUnreserved) {
  EXPECT_EQ(percent_encode_component(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PercentEncode,
    testing::Values(Case{"reserved", "/a?b=c&d", "%2Fa%3Fb%3Dc%26d"},
                    Case{"unreserved", "A-z_0.9~", "A-z_0.9~"}, Case{"space", " ", "%20"},
                    Case{"percentAndPlus", "%+", "%25%2B"},
                    Case{"twoByteLetter", "\xC3\xA9", "%C3%A9"},
                    Case{"controlAndHighBytes", std::string("\x00\x7F\xFF", 3), "%00%7F%FF"},
                    Case{"empty", "", ""}),
    [](const auto& info) { return info.param.name; });

TEST(HandoffUrl, IsOriginPathTicketAndNextWithNothingAfter) {
  EXPECT_EQ(session_handoff_url("Tk0123456789abcdef", "/app/pos?standalone=1"),
            "https://app.tovel.example/api/sso/session?ticket=Tk0123456789abcdef"
            "&next=%2Fapp%2Fpos%3Fstandalone%3D1");
  EXPECT_EQ(session_handoff_url("a+b/c", "/"),
            "https://app.tovel.example/api/sso/session?ticket=a%2Bb%2Fc&next=%2F");
  EXPECT_EQ(session_handoff_url("t", "/", "https://other.example"),
            "https://other.example/api/sso/session?ticket=t&next=%2F");
}

}  // namespace
}  // namespace tovel::signin
