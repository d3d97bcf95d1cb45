#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include <tovel/signin/shared_signin.h>

#include "device/signed_out_marker.h"

namespace tovel::signin {
namespace {

constexpr auto i64_max = std::numeric_limits<std::int64_t>::max();
constexpr auto i64_min = std::numeric_limits<std::int64_t>::min();

struct MarkerCase {
  const char* name;
  std::string text;
  std::optional<std::int64_t> value;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class MarkerText : public testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerText, ReadsASigned64BitDecimal) {
  EXPECT_EQ(device::parse_marker_text(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, MarkerText,
    testing::Values(
        MarkerCase{"lineFeed", "123\n", 123}, MarkerCase{"spaces", "  123  ", 123},
        MarkerCase{"unicodeSpace",
                   "\xE3\x80\x80"
                   "5\xC2\x85",
                   5},
        MarkerCase{"plus", "+123", 123}, MarkerCase{"minus", "-123", -123},
        MarkerCase{"max", "9223372036854775807", i64_max},
        MarkerCase{"min", "-9223372036854775808", i64_min},
        MarkerCase{"beyondMax", "9223372036854775808", std::nullopt},
        MarkerCase{"loneSign", "-", std::nullopt}, MarkerCase{"lonePlus", "+", std::nullopt},
        MarkerCase{"twoSigns", "+-1", std::nullopt}, MarkerCase{"empty", "", std::nullopt},
        MarkerCase{"trailingLetter", "123a", std::nullopt},
        MarkerCase{"innerSpace", "1 2", std::nullopt}, MarkerCase{"fraction", "1.5", std::nullopt},
        MarkerCase{"notUtf8", "12\xFF", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(MarkerValue, IsLaterThanThePreviousAndAtLeastNow) {
  struct Row {
    std::int64_t previous, now, expected;
  };
  const Row rows[] = {
      {0, 1000, 1000},        // no marker yet
      {500, 1000, 1000},      // an older marker
      {1000, 1000, 1001},     // same millisecond: still newer
      {600'000, 0, 600'001},  // a marker in the future, or a clock before the epoch
      {i64_max, 1000, 1000},  // the increment wraps around to the smallest value
      {-5, 0, 0},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(device::next_signed_out_value(row.previous, row.now), row.expected)
        << "previous " << row.previous << ", now " << row.now;
  }
}

TEST(SharingSwitch, OffOnlyForZero) {
  struct Row {
    std::optional<std::string> value;
    bool enabled;
  };
  const Row rows[] = {
      {std::nullopt, true}, {"0", false}, {" 0 ", false},  {"0\n", false},
      {"\t0\r\n", false},   {"", true},   {"false", true}, {"00", true},
      {"1", true},          {"0x", true}, {"\xFF", true},
  };
  for (const auto& row : rows) {
    if (row.value) {
      ::setenv("TOVEL_SHARED_SIGNIN", row.value->c_str(), 1);
    } else {
      ::unsetenv("TOVEL_SHARED_SIGNIN");
    }
    EXPECT_EQ(shared_signin_enabled(), row.enabled) << "value " << row.value.value_or("(unset)");
  }
  ::unsetenv("TOVEL_SHARED_SIGNIN");
}

TEST(SigninFailure, WordsAndCodes) {
  struct Row {
    SigninFailure failure;
    const char* word;
    int code;
  };
  const Row rows[] = {
      {SigninFailure::busy, "busy", 0},
      {SigninFailure::refused, "refused", 1},
      {SigninFailure::no_vault, "no-vault", 2},
      {SigninFailure::bad_token, "bad-token", 3},
      {SigninFailure::bad_ticket, "bad-ticket", 3},
      {SigninFailure::unavailable, "unavailable", 3},
      {SigninFailure::bad_reply, "bad-reply", 3},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(signin_failure_word(row.failure), row.word);
    EXPECT_EQ(signin_failure_code(row.failure), row.code) << row.word;
  }
  EXPECT_EQ(signin_failure_from(NetError::refused), SigninFailure::refused);
  EXPECT_EQ(signin_failure_from(NetError::unavailable), SigninFailure::unavailable);
  EXPECT_EQ(signin_failure_from(NetError::bad_reply), SigninFailure::bad_reply);
}

}  // namespace
}  // namespace tovel::signin
