// The window-control body against a recording stand-in for the framework's window
// operations: which operations run, in which order, and which failures count.
// The real window's response is the end-to-end tests' concern.
#include "tovel/windows/window_ctl.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

namespace tovel::windows {
namespace {

class RecordingWindow : public WindowOps {
 public:
  explicit RecordingWindow(std::set<std::string> failing = {}) : failing_(std::move(failing)) {}

  Result set_fullscreen(bool on) override { return step(on ? "fullscreen on" : "fullscreen off"); }
  Result unmaximize() override { return step("unmaximize"); }
  Result set_size(LogicalSize size) override {
    return step("size " + std::to_string(size.width) + "x" + std::to_string(size.height));
  }
  Result center() override { return step("center"); }
  Result close() override { return step("close"); }
  Result show() override { return step("show"); }
  Result set_focus() override { return step("focus"); }
  Result set_decorations(bool on) override {
    return step(on ? "decorations on" : "decorations off");
  }
  Result maximize() override { return step("maximize"); }

  std::vector<std::string> steps;

 private:
  Result step(std::string name) {
    steps.push_back(name);
    if (failing_.contains(name)) return std::unexpected("failed: " + name);
    return {};
  }
  std::set<std::string> failing_;
};

using Steps = std::vector<std::string>;

struct OpCase {
  const char* name;
  std::string op;
  std::optional<double> width, height;
  std::set<std::string> failing;
  Steps steps;
  std::expected<nlohmann::json, std::string> answer;
};

void PrintTo(const OpCase& c, std::ostream* os) { *os << c.name; }

const nlohmann::json null_answer = nullptr;

class WindowCtl : public testing::TestWithParam<OpCase> {};

TEST_P(WindowCtl, RunsTheOpsStepsAndAnswersWhatCounts) {
  const auto& c = GetParam();
  RecordingWindow window(c.failing);
  EXPECT_EQ(window_ctl(window, c.op, c.width, c.height), c.answer);
  EXPECT_EQ(window.steps, c.steps);
}

const std::string size_1280x800 = "size " + std::to_string(1280.0) + "x" + std::to_string(800.0);

INSTANTIATE_TEST_SUITE_P(
    Ops, WindowCtl,
    testing::Values(OpCase{"size_defaults",
                           "size",
                           {},
                           {},
                           {},
                           {"fullscreen off", "unmaximize", size_1280x800, "center"},
                           null_answer},
                    OpCase{
                        "size_clamped",
                        "size",
                        100,
                        10000,
                        {},
                        {"fullscreen off", "unmaximize",
                         "size " + std::to_string(320.0) + "x" + std::to_string(4320.0), "center"},
                        null_answer},
                    OpCase{"size_ignores_leaving_states",
                           "size",
                           {},
                           {},
                           {"fullscreen off", "unmaximize", "center"},
                           {"fullscreen off", "unmaximize", size_1280x800, "center"},
                           null_answer},
                    OpCase{"size_failure_counts_and_stops",
                           "size",
                           {},
                           {},
                           {size_1280x800},
                           {"fullscreen off", "unmaximize", size_1280x800},
                           std::unexpected("failed: " + size_1280x800)},
                    OpCase{"close", "close", {}, {}, {}, {"close"}, null_answer},
                    OpCase{"close_failure",
                           "close",
                           {},
                           {},
                           {"close"},
                           {"close"},
                           std::unexpected(std::string("failed: close"))},
                    OpCase{"front", "front", {}, {}, {}, {"show", "focus"}, null_answer},
                    OpCase{"front_show_failure_ignored",
                           "front",
                           {},
                           {},
                           {"show"},
                           {"show", "focus"},
                           null_answer},
                    OpCase{"front_focus_failure_counts",
                           "front",
                           {},
                           {},
                           {"focus"},
                           {"show", "focus"},
                           std::unexpected(std::string("failed: focus"))},
                    OpCase{"framed", "framed", {}, {}, {}, {"decorations on"}, null_answer},
                    OpCase{"frameless", "frameless", {}, {}, {}, {"decorations off"}, null_answer},
                    OpCase{"maximize", "maximize", {}, {}, {}, {"maximize"}, null_answer},
                    OpCase{"fullscreen",
                           "fullscreen",
                           {},
                           {},
                           {"fullscreen on"},
                           {"fullscreen on"},
                           std::unexpected(std::string("failed: fullscreen on"))},
                    OpCase{"unknown_case",
                           "Size",
                           {},
                           {},
                           {},
                           {},
                           std::unexpected(std::string("tovel_window_ctl: unknown op"))},
                    OpCase{"unknown_empty",
                           "",
                           {},
                           {},
                           {},
                           {},
                           std::unexpected(std::string("tovel_window_ctl: unknown op"))},
                    OpCase{"unknown_trailing_blank",
                           "close ",
                           {},
                           {},
                           {},
                           {},
                           std::unexpected(std::string("tovel_window_ctl: unknown op"))}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovel::windows
