#include "tovel/update/update_progress.h"

#include <gtest/gtest.h>

#include <limits>

namespace tovel::update {
namespace {

constexpr auto u64_max = std::numeric_limits<std::uint64_t>::max();

TEST(ProgressPercent, RoundsHalvesAwayAndCapsAtHundred) {
  const struct {
    std::uint64_t received, total;
    std::int32_t percent;
  } cases[] = {
      {1, 200, 1},                          // 0.5 rounds up
      {995, 1000, 100},                     // 99.5 rounds up
      {994, 1000, 99},  {2000, 1000, 100},  // more than announced
      {0, 1000, 0},     {1, 3, 33},        {2, 3, 67},      {0, 0, -1},
      {5, 0, -1},       {u64_max, 1, 100}, {1, u64_max, 0}, {u64_max, u64_max, 100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(progress_percent(c.received, c.total), c.percent) << c.received << "/" << c.total;
  }
}

TEST(ProgressPayload, CompactWithKeysInOrder) {
  EXPECT_EQ(update_progress_json({1, 200, 1}), R"({"received":1,"total":200,"percent":1})");
  EXPECT_EQ(update_progress_json({5, 0, -1}), R"({"received":5,"total":0,"percent":-1})");
  EXPECT_EQ(update_progress_json({u64_max, u64_max, 100}),
            R"({"received":18446744073709551615,"total":18446744073709551615,"percent":100})");
  EXPECT_EQ(update_progress_event, "tovel://update-progress");
}

}  // namespace
}  // namespace tovel::update
