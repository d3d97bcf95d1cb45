// The further-window body against a stand-in for the framework's window registry:
// what it is asked to bring forward or build.
#include "tovel/windows/open_window.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include <tovel/bridge/init_scripts.h>
#include <tovel/build_settings.h>

namespace tovel::windows {
namespace {

const std::string site = "https://" + std::string(build::app_host);

class FakeWindows : public FurtherWindows {
 public:
  bool bring_forward(std::string_view label) override {
    brought_forward.emplace_back(label);
    return open_labels.contains(std::string(label));
  }
  std::expected<void, std::string> open(const FurtherWindowSpec& spec) override {
    opened.push_back(spec);
    if (build_error) return std::unexpected(*build_error);
    return {};
  }

  std::set<std::string> open_labels{"main"};
  std::optional<std::string> build_error;
  std::vector<std::string> brought_forward;
  std::vector<FurtherWindowSpec> opened;
};

TEST(OpenWindow, NewWindowWithDefaultsAndThePanelAddressScript) {
  FakeWindows windows;
  EXPECT_EQ(open_window(windows, {.url = site + "/app/game?id=1"}), nlohmann::json(nullptr));
  ASSERT_EQ(windows.opened.size(), 1u);
  const auto& spec = windows.opened[0];
  EXPECT_EQ(spec.label, "tovel-game");
  EXPECT_EQ(spec.address.href(), site + "/app/game?id=1");
  EXPECT_EQ(spec.title, "tovel");
  EXPECT_EQ(spec.size, (LogicalSize{1280, 800}));
  // The page sees the built-in panel address, not the address it was opened on.
  EXPECT_EQ(spec.init_script, bridge::further_window_init_script(build::panel_url));
}

TEST(OpenWindow, GivenLabelTitleAndSize) {
  FakeWindows windows;
  ASSERT_TRUE(open_window(
      windows,
      {.url = site + "/", .width = 100, .height = 5000, .label = "tovel battle 1!", .title = ""}));
  ASSERT_EQ(windows.opened.size(), 1u);
  EXPECT_EQ(windows.opened[0].label, "tovelbattle1");
  EXPECT_EQ(windows.opened[0].title, "");
  EXPECT_EQ(windows.opened[0].size, (LogicalSize{480, 4320}));
}

TEST(OpenWindow, AnOpenLabelIsBroughtForwardUnchanged) {
  FakeWindows windows;
  windows.open_labels.insert("private-x");
  for (const char* label : {"main", "private-x"}) {
    EXPECT_EQ(open_window(windows, {.url = site + "/elsewhere", .label = label}),
              nlohmann::json(nullptr));
  }
  EXPECT_EQ(windows.brought_forward, (std::vector<std::string>{"main", "private-x"}));
  EXPECT_TRUE(windows.opened.empty());
}

TEST(OpenWindow, TheAddressIsCheckedBeforeAnOpenLabel) {
  FakeWindows windows;
  EXPECT_EQ(open_window(windows, {.url = "https://other.example/", .label = "main"}),
            std::unexpected(std::string("tovel_open_window: foreign host refused")));
  EXPECT_EQ(open_window(windows, {.url = "app/pos"}),
            std::unexpected(std::string("tovel_open_window: bad address")));
  EXPECT_TRUE(windows.brought_forward.empty());
  EXPECT_TRUE(windows.opened.empty());
}

TEST(OpenWindow, ABuildFailureIsTheAnswer) {
  FakeWindows windows;
  windows.build_error = "a window labelled tovel-game exists already";
  EXPECT_EQ(open_window(windows, {.url = site + "/"}),
            std::unexpected(std::string("a window labelled tovel-game exists already")));
}

}  // namespace
}  // namespace tovel::windows
