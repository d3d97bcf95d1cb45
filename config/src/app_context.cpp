#include "tovel/config/app_context.h"

#include <tovel/build_settings.h>
#include <tovel/config/access_tables.h>
#include <tovel/framework/shell_interface_script.h>

namespace tovel::config {

std::expected<framework::AppContext, std::string> generate_app_context(
    framework::EmbeddedAssetTable assets) {
  framework::AppContext context;
  framework::AppConfig& config = context.config;
  config.product_name = std::string(product_name);
  config.version = std::string(version_text);
  config.identifier = std::string(build::app_identifier);
  // Where the built-in pages came from at build time; only the page table is used at run time.
  config.frontend_dist = "../dist-stub";
  config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                         "icons/icon.png", "icons/icon.ico"};
  // The page bridge calls native commands through the global page interface.
  config.global_page_interface = true;
  framework::PackagingDefaults& packaging = config.packaging;
  packaging.linux_release = "1";
  packaging.macos_minimum_system_version = "10.13";
  packaging.macos_dmg_window_width = 660;
  packaging.macos_dmg_window_height = 400;
  packaging.macos_dmg_app_x = 180;
  packaging.macos_dmg_app_y = 170;
  packaging.macos_dmg_applications_link_x = 480;
  packaging.macos_dmg_applications_link_y = 170;
  packaging.ios_minimum_system_version = "14.0";
  packaging.android_min_sdk_version = 24;

  context.assets = std::make_unique<framework::EmbeddedAssetTable>(std::move(assets));

  auto version = parse_semantic_version(version_text);
  if (!version) return std::unexpected("application version: " + version.error());
  context.identity = framework::AppIdentity{
      .name = std::string(product_name),
      .version = *std::move(version),
      .authors = "Tovel",
      .description = description,
      .package_name = "tovel_pos",
  };
  context.default_window_icon = window_icon();
  // The framework's page-side interface, still with its key placeholder: the framework writes
  // the run's invoke key in when it starts.
  context.global_page_scripts = {std::string(framework::shell_interface_script())};

  auto tables = build_access_tables();
  if (!tables) return std::unexpected("access tables: " + tables.error());
  context.access_tables = *std::move(tables);
  return context;
}

}  // namespace tovel::config
