// The compiled-in description of an application that the framework runs: its configuration,
// identity, default window icon, built-in pages and global page scripts.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tovel/framework/access_tables.h>
#include <tovel/framework/asset_source.h>

namespace tovel::framework {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build_metadata;
};

struct AppIdentity {
  std::string name;
  SemanticVersion version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

// Raw pixels, rows from the top, four bytes a pixel (red, green, blue, alpha, not
// premultiplied). The framework gives this icon to every window that sets none of its own.
struct WindowIcon {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Values used only when the application is packaged; the running framework ignores them.
struct PackagingDefaults {
  std::string linux_release;
  std::string macos_minimum_system_version;
  std::uint32_t macos_dmg_window_width = 0;
  std::uint32_t macos_dmg_window_height = 0;
  std::int32_t macos_dmg_app_x = 0;
  std::int32_t macos_dmg_app_y = 0;
  std::int32_t macos_dmg_applications_link_x = 0;
  std::int32_t macos_dmg_applications_link_y = 0;
  std::string ios_minimum_system_version;
  std::uint32_t android_min_sdk_version = 0;
  std::map<std::string, std::string> linux_deb_files;
  std::map<std::string, std::string> linux_rpm_files;
  std::map<std::string, std::string> linux_appimage_files;
  std::map<std::string, std::string> macos_files;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::optional<std::string> main_binary_name;
  std::string frontend_dist;
  std::optional<std::string> dev_url;
  // Windows the framework opens by itself at start. Ours stays empty: the setup hook opens the
  // main window.
  std::vector<std::string> windows;
  // When on, every page gets the context's global page scripts.
  bool global_page_interface = false;
  std::optional<std::string> content_security_policy;
  std::optional<std::string> dev_content_security_policy;
  std::map<std::string, std::string> extra_response_headers;
  std::vector<std::string> capabilities;
  std::map<std::string, std::string> plugin_settings;
  std::vector<std::string> bundle_icons;
  PackagingDefaults packaging;
};

// Everything the framework needs to know about the application, built once at start and then
// owned by the framework.
//
struct AppContext {
  AppConfig config;
  std::unique_ptr<AssetSource> assets;
  WindowIcon default_window_icon;
  AppIdentity identity;
  // Injected, in this order and before any other script, into the main frame of every page
  // when the configuration's global page interface is on.
  std::vector<std::string> global_page_scripts;
  // Which windows and pages may call which commands; every page call is checked against them.
  AccessTables access_tables;
};

}  // namespace tovel::framework
