/*
 * Checks how a speaking rate becomes the client's whole-number argument and how long text is
 * shortened before it is spoken. The rates run as a table through one parameterized test, the text
 * cases as plain comparisons.
 */
#include "tovel/speech/speech_args.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tovel::speech {
namespace {

struct RateCase {
  float rate;
  const char* arg;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside the type; without
// it a failure shows raw bytes.
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.rate << " -> " << c.arg; }

class RateTable : public testing::TestWithParam<RateCase> {};

TEST_P(RateTable, MapsOntoTheClientScale) {
  EXPECT_EQ(speech_rate_arg(GetParam().rate), GetParam().arg);
}

// The argument is (rate - 1) * 100, rounded to nearest and held within -90 to 100: 0.3333 gives
// -66.67 and so -67, 2.5 gives 150 and so 100. NaN counts as normal speed.
INSTANTIATE_TEST_SUITE_P(
    Rates, RateTable,
    testing::Values(RateCase{1.0f, "0"}, RateCase{1.5f, "50"}, RateCase{0.5f, "-50"},
                    RateCase{2.0f, "100"}, RateCase{2.5f, "100"}, RateCase{0.1f, "-90"},
                    RateCase{0.0f, "-90"}, RateCase{-3.0f, "-90"}, RateCase{0.3333f, "-67"},
                    // 1.015 is just below 1.015 as a 32-bit float: (r - 1) * 100 = 1.4999...
                    RateCase{1.015f, "1"}, RateCase{1.005f, "0"}, RateCase{0.995f, "0"},
                    RateCase{1.025f, "2"}, RateCase{0.975f, "-2"},
                    RateCase{std::numeric_limits<float>::quiet_NaN(), "0"},
                    RateCase{std::numeric_limits<float>::infinity(), "100"},
                    RateCase{-std::numeric_limits<float>::infinity(), "-90"},
                    RateCase{3.4e38f, "100"}));

TEST(SpeechText, CutsAtFourHundredCharactersNotBytes) {
  const std::string persian_400 = [] {
    std::string text;
    for (int i = 0; i < 400; ++i) text += "\u0633";  // two bytes each
    return text;
  }();
  EXPECT_EQ(cut_speech_text(persian_400), persian_400);
  EXPECT_EQ(cut_speech_text(persian_400 + "\u0633"), persian_400);
  // The emoji is character 400 and four bytes long; it stays whole and only the b goes.
  EXPECT_EQ(cut_speech_text(std::string(399, 'a') + "\U0001F600b"),
            std::string(399, 'a') + "\U0001F600");
  EXPECT_EQ(cut_speech_text(""), "");
}

}  // namespace
}  // namespace tovel::speech
