// What the window routes hand to the window rules: the framework's windows seen through the
// rules' interfaces, the calling window's operations for tovel_window_ctl, and the opening and
// fronting of further windows for tovel_open_window.
#pragma once

#include <tovel/framework/app.h>
#include <tovel/framework/window.h>
#include <tovel/windows/open_window.h>
#include <tovel/windows/window_ctl.h>

namespace tovel {

// Each operation is a request to the framework, which carries it out on the main thread; the
// result says only whether the request was accepted.
class FrameworkWindowOps final : public windows::WindowOps {
 public:
  explicit FrameworkWindowOps(framework::WebviewWindow window) : window_(std::move(window)) {}

  Result set_fullscreen(bool on) override;
  Result unmaximize() override;
  Result set_size(windows::LogicalSize size) override;
  Result center() override;
  Result close() override;
  Result show() override;
  Result set_focus() override;
  Result set_decorations(bool on) override;
  Result maximize() override;

 private:
  framework::WebviewWindow window_;
};

class FrameworkFurtherWindows final : public windows::FurtherWindows {
 public:
  explicit FrameworkFurtherWindows(framework::AppHandle app) : app_(std::move(app)) {}

  bool bring_forward(std::string_view label) override;
  std::expected<void, std::string> open(const windows::FurtherWindowSpec& spec) override;

 private:
  framework::AppHandle app_;
};

}  // namespace tovel
