#include "tovel/windows/further_window_rules.h"

#include <gtest/gtest.h>

#include <tovel/windows/window_ctl.h>

namespace tovel::windows {
namespace {

TEST(FurtherWindowLabel, KeepsOnlyLabelCharactersUpTo48) {
  const struct {
    std::optional<std::string> wished;
    std::string label;
  } cases[] = {
      {std::nullopt, "tovel-game"},
      {"tovel-battle-1", "tovel-battle-1"},
      {"private_x", "private_x"},
      {"a b, c!d?", "abcd"},
      {"", "tovel-game"},
      {"!!! ...", "tovel-game"},
      {"main", "main"},
      // Persian letters and Arabic-Indic digits are dropped like punctuation.
      {"\u0628\u0627\u0632\u06cc-\u06f1", "-"},
      {"game\u06f1\u06f2", "game"},
      {std::string(60, 'x'), std::string(48, 'x')},
      {"a" + std::string(47, '.') + std::string(60, 'b'), "a" + std::string(47, 'b')},
      // A wildcard or pattern character must not reach the access rules' patterns.
      {"tovel-battle-*", "tovel-battle-"},
      {"private-[x]", "private-x"},
  };
  for (const auto& c : cases) {
    const auto wished = c.wished ? std::optional<std::string_view>(*c.wished) : std::nullopt;
    EXPECT_EQ(further_window_label(wished), c.label) << c.wished.value_or("(none)");
  }
}

TEST(WindowSizes, DefaultsThenRaiseThenLower) {
  using W = std::optional<double>;
  const struct {
    const char* what;
    const SizeRule& rule;
    W width, height;
    LogicalSize size;
  } cases[] = {
      {"control: none given", window_ctl_size_rule, {}, {}, {1280, 800}},
      {"control: too small", window_ctl_size_rule, 100, 100, {320, 240}},
      {"control: too large", window_ctl_size_rule, 10000, 9000, {7680, 4320}},
      {"control: negative", window_ctl_size_rule, -5, 500, {320, 500}},
      {"control: fraction kept", window_ctl_size_rule, 1000.5, 600.25, {1000.5, 600.25}},
      {"control: only width", window_ctl_size_rule, 640, {}, {640, 800}},
      {"further: none given", further_window_size_rule, {}, {}, {1280, 800}},
      {"further: too small", further_window_size_rule, 100, 100, {480, 360}},
      {"further: too wide", further_window_size_rule, 9999, {}, {7680, 800}},
      {"further: too tall", further_window_size_rule, {}, 5000, {1280, 4320}},
      {"further: between the bounds", further_window_size_rule, 481.5, 359.9, {481.5, 360}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(apply_size_rule(c.rule, c.width, c.height), c.size) << c.what;
  }
}

}  // namespace
}  // namespace tovel::windows
