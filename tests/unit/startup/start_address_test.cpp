/*
 * Checks which address the application opens first: the one given on the command line if it is
 * https on the application's host, else the built-in panel address. The argument lists are laid
 * out like argv, with the program name in front.
 */
#include "tovel/startup/start_address.h"

#include <gtest/gtest.h>

#include <vector>

#include <tovel/build_settings.h>

namespace tovel {
namespace {

// Taken from the build settings so that the cases follow the configured host.
const std::string host(build::app_host);

std::string start_for(std::vector<std::string> args) { return choose_start_address(args); }

TEST(StartAddress, WithoutArgumentIsTheBuiltInPanel) {
  EXPECT_EQ(start_for({"tovel-pos"}), build::panel_url);
  EXPECT_EQ(builtin_panel_address(), "https://" + host + "/app/pos?standalone=1&sv=1.0.0.12");
}

struct AddressCase {
  std::string argument;
  bool accepted;  // taken verbatim, else the built-in panel address
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << '"' << c.argument << '"'; }

class StartAddressTable : public testing::TestWithParam<AddressCase> {};

TEST_P(StartAddressTable, AcceptsOnlyHttpsOnTheApplicationHost) {
  const AddressCase& c = GetParam();
  // An accepted argument comes back unchanged, so an upper-case host or scheme is not rewritten.
  EXPECT_EQ(start_for({"tovel-pos", c.argument}),
            c.accepted ? c.argument : std::string(build::panel_url));
}

std::string upper(std::string text) {
  // toupper is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char first.
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, StartAddressTable,
    testing::Values(AddressCase{"https://" + host + "/app/pos?standalone=1", true},
                    AddressCase{"https://" + upper(host) + "/app/pos", true},
                    AddressCase{"https://" + host + ":8443/app/pos", true},
                    AddressCase{"https://user:secret@" + host + "/x", true},
                    AddressCase{"HTTPS://" + host + "/app/pos", true},
                    AddressCase{"https://" + host, true},
                    AddressCase{"http://" + host + "/app/pos", false},
                    AddressCase{"https://www." + host + "/app/pos", false},
                    AddressCase{"https://" + host + "./app/pos", false},
                    AddressCase{"https://other.example/app/pos", false},
                    AddressCase{"https://other.example/?" + host, false},
                    AddressCase{"https://" + host + ".other.example/", false},
                    AddressCase{"wss://" + host + "/", false}, AddressCase{"/app/pos", false},
                    AddressCase{"--tovel-nothing", false}, AddressCase{"", false},
                    AddressCase{"https://" + host + "/\xff", false}));

TEST(StartAddress, OnlyTheSecondArgumentCounts) {
  const std::string good = "https://" + host + "/app/pos?x=1";
  // The good address is at index 2 here and is not looked at, although the argument before it is
  // unusable.
  EXPECT_EQ(start_for({"tovel-pos", "--verbose", good}), build::panel_url);
  EXPECT_EQ(start_for({"tovel-pos", good, "https://other.example/"}), good);
}

}  // namespace
}  // namespace tovel
