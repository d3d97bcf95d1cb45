// What a window is built from, and the events it reports; plain data, no GTK.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <tovel/url/url.h>

namespace tovel::framework {

// The framework's own address for built-in pages; a page path such as "index.html" is
// resolved against it.
inline constexpr std::string_view shell_scheme = "tovel-shell";
inline constexpr std::string_view shell_origin = "tovel-shell://localhost";

// What a window loads first: an outside address, or a built-in page of the context given by
// its path relative to the built-in page address.
class WindowUrl {
 public:
  [[nodiscard]] static WindowUrl external(tovel::url::Url url) { return WindowUrl(std::move(url)); }
  [[nodiscard]] static WindowUrl app(std::string path) {
    return WindowUrl(AppPage{std::move(path)});
  }

  // The address the web view is asked to load.
  [[nodiscard]] std::string load_address() const;

 private:
  struct AppPage {
    std::string path;
  };
  explicit WindowUrl(std::variant<tovel::url::Url, AppPage> content)
      : content_(std::move(content)) {}
  std::variant<tovel::url::Url, AppPage> content_;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Every setting a caller may give a window; anything not set keeps the framework's default.
struct WindowSettings {
  std::string label;
  WindowUrl url = WindowUrl::app("index.html");
  // The framework's default title, used only when the caller gives none.
  std::string title = "tovel";
  Size inner_size{800, 600};
  std::optional<Size> min_inner_size;
  bool maximized = false;
  bool decorations = true;
  bool visible = true;
  // Run in the main frame only, at document start, after the context's global page scripts.
  std::vector<std::string> initialization_scripts;
};

struct WindowEvent {
  enum class Kind {
    focus_gained,
    focus_lost,
    // The window and its web view are gone; no further event follows.
    destroyed,
  };
  Kind kind;
};

}  // namespace tovel::framework
