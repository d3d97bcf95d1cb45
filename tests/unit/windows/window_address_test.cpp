#include "tovel/windows/window_address.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <tovel/build_settings.h>
#include <tovel/windows/open_app_window.h>

namespace tovel::windows {
namespace {

const std::string app_host(build::app_host);
const std::string maker_domain(build::maker_domain);

std::string ascii_upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

enum class Outcome { accepted, bad_address, foreign_host };

struct AddressCase {
  const char* name;
  std::string address;
  Outcome outcome;
  std::string href;  // the parsed address when accepted
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class WindowAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(WindowAddress, AcceptsOnlyHttpsOnThePanelsHost) {
  const auto& c = GetParam();
  const std::pair<AddressCommand, std::string> commands[] = {
      {AddressCommand::open_window, "tovel_open_window: "},
      {AddressCommand::open_app_window, ""},
  };
  for (const auto& [command, prefix] : commands) {
    const auto checked = check_window_address(command, c.address);
    switch (c.outcome) {
      case Outcome::accepted:
        ASSERT_TRUE(checked.has_value()) << checked.error();
        EXPECT_EQ(checked->href(), c.href);
        break;
      case Outcome::bad_address:
        EXPECT_EQ(checked, std::unexpected(prefix + "bad address"));
        break;
      case Outcome::foreign_host:
        EXPECT_EQ(checked, std::unexpected(prefix + "foreign host refused"));
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowAddress,
    testing::Values(
        AddressCase{"panel_page", "https://" + app_host + "/app/pos?standalone=1",
                    Outcome::accepted, "https://" + app_host + "/app/pos?standalone=1"},
        AddressCase{"other_path_and_port", "https://" + app_host + ":8443/app/game#x",
                    Outcome::accepted, "https://" + app_host + ":8443/app/game#x"},
        AddressCase{"upper_case_scheme_and_host", "HTTPS://" + ascii_upper(app_host) + "/a b",
                    Outcome::accepted, "https://" + app_host + "/a%20b"},
        AddressCase{"credentials_not_compared", "https://u:p@" + app_host + "/", Outcome::accepted,
                    "https://u:p@" + app_host + "/"},
        AddressCase{"http", "http://" + app_host + "/app/pos", Outcome::foreign_host, ""},
        AddressCase{"sub_domain", "https://x." + app_host + "/", Outcome::foreign_host, ""},
        AddressCase{"makers_domain", "https://" + maker_domain + "/", Outcome::foreign_host, ""},
        AddressCase{"host_as_prefix", "https://" + app_host + ".evil.test/", Outcome::foreign_host,
                    ""},
        AddressCase{"host_in_credentials", "https://" + app_host + "@evil.test/",
                    Outcome::foreign_host, ""},
        AddressCase{"file", "file:///etc/passwd", Outcome::foreign_host, ""},
        AddressCase{"bare_path", "/app/pos", Outcome::bad_address, ""},
        AddressCase{"no_scheme", app_host + "/app/pos", Outcome::bad_address, ""},
        AddressCase{"empty", "", Outcome::bad_address, ""},
        AddressCase{"no_host", "https://", Outcome::bad_address, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowAddressPanel, APanelAddressThatDoesNotParseIsNamed) {
  const std::string address = "https://" + app_host + "/";
  EXPECT_EQ(check_window_address(AddressCommand::open_window, address, "not a url"),
            std::unexpected(std::string("tovel_open_window: no panel address")));
  EXPECT_EQ(check_window_address(AddressCommand::open_app_window, address, "not a url"),
            std::unexpected(std::string("tovel_open_app_window: no panel address")));
}

TEST(SecondInstance, RunsThisExecutableWithTheParsedAddressOnly) {
  const auto address = check_window_address(AddressCommand::open_app_window,
                                            "HTTPS://" + app_host + "/app/pos?x=a b");
  ASSERT_TRUE(address.has_value());
  const auto command = second_instance_command("/opt/tovel/tovel-pos", *address);
  EXPECT_EQ(command.program, "/opt/tovel/tovel-pos");
  EXPECT_EQ(command.args, std::vector<std::string>{"https://" + app_host + "/app/pos?x=a%20b"});
  EXPECT_EQ(command.output, process::ChildOutput::inherit);
}

TEST(SecondInstance, RefusedAddressesStartNothing) {
  EXPECT_EQ(open_app_window("http://" + app_host + "/"),
            std::unexpected(std::string("foreign host refused")));
  EXPECT_EQ(open_app_window("/app/pos"), std::unexpected(std::string("bad address")));
}

}  // namespace
}  // namespace tovel::windows
