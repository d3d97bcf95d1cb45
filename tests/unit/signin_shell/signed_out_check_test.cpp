#include "tovel/signin_shell/signed_out_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tovel/signin_shell/last_signed_out_seen.h>

namespace tovel::signin_shell {
namespace {

constexpr std::string_view start = "https://app.tovel.example/app/pos?from=cli";
constexpr std::string_view log_line =
    "[tovel-signin] signed out elsewhere: clearing this app's cookies and showing the sign-in "
    "wall\n";

// Stands in for the main web view and records what the check asked of it, in order.
class SignedOutCheck : public testing::Test {
 protected:
  void SetUp() override { last_signed_out_seen.store(1000); }

  bool check(std::int64_t marker) {
    MainViewOps ops{
        .clear_browsing_data = [this] { calls.push_back("clear"); },
        .navigate =
            [this](std::string_view address) {
              calls.push_back("navigate " + std::string(address));
              return navigation;
            },
        .still_open =
            [this] {
              calls.push_back("url");
              return open;
            },
    };
    testing::internal::CaptureStderr();
    const bool keep_watching = act_on_signout_marker(marker, ops, start);
    logged += testing::internal::GetCapturedStderr();
    return keep_watching;
  }

  Navigation navigation = Navigation::accepted;
  bool open = true;
  std::vector<std::string> calls;
  std::string logged;
};

TEST_F(SignedOutCheck, MarkerNotNewerOnlyAsksWhetherTheViewIsThere) {
  for (const std::int64_t marker : {std::int64_t{0}, std::int64_t{999}, std::int64_t{1000}}) {
    for (const bool view_open : {true, false}) {
      calls.clear();
      open = view_open;
      EXPECT_EQ(check(marker), view_open) << marker;
      EXPECT_EQ(calls, std::vector<std::string>{"url"}) << marker;
    }
  }
  EXPECT_EQ(last_signed_out_seen.load(), 1000);
  EXPECT_EQ(logged, "");
}

TEST_F(SignedOutCheck, NewerMarkerClearsThenLoadsTheStartAddressOnce) {
  EXPECT_TRUE(check(1001));
  EXPECT_EQ(calls, (std::vector<std::string>{"clear", "navigate " + std::string(start)}));
  EXPECT_EQ(last_signed_out_seen.load(), 1001);
  EXPECT_EQ(logged, log_line);

  // The same sign-out seen again, and an older marker from a clock that lags, change nothing.
  calls.clear();
  EXPECT_TRUE(check(1001));
  EXPECT_TRUE(check(500));
  EXPECT_EQ(calls, (std::vector<std::string>{"url", "url"}));
  EXPECT_EQ(last_signed_out_seen.load(), 1001);
  EXPECT_EQ(logged, log_line);
}

TEST_F(SignedOutCheck, RefusedLoadEndsTheWatch) {
  navigation = Navigation::refused;
  EXPECT_FALSE(check(2000));
  EXPECT_EQ(calls, (std::vector<std::string>{"clear", "navigate " + std::string(start)}));
}

TEST_F(SignedOutCheck, UnloadableStartAddressFallsBackToTheViewQueryAndIsNotRepeated) {
  navigation = Navigation::bad_address;
  open = false;
  EXPECT_FALSE(check(2000));
  EXPECT_EQ(calls, (std::vector<std::string>{"clear", "navigate " + std::string(start), "url"}));

  calls.clear();
  open = true;
  EXPECT_TRUE(check(2000));
  EXPECT_EQ(calls, std::vector<std::string>{"url"});
  EXPECT_EQ(logged, log_line);
}

}  // namespace
}  // namespace tovel::signin_shell
