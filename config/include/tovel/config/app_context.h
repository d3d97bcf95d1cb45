// The application's compiled-in context: configuration, identity, window icon, built-in pages.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <tovel/framework/app_context.h>

namespace tovel::config {

inline constexpr std::string_view product_name = "Tovel-pos";
inline constexpr std::string_view version_text = "1.0.0";
inline constexpr std::string_view description = "Tovel desktop standalone \u2014 pos";

// The table of built-in pages made at build time (one page, "/index.html").
[[nodiscard]] framework::EmbeddedAssetTable embedded_asset_table();

// The 32 x 32 default window icon.
[[nodiscard]] framework::WindowIcon window_icon();

// "major.minor.patch", optionally followed by "-" and pre-release identifiers and "+" and build
// metadata.
[[nodiscard]] std::expected<framework::SemanticVersion, std::string> parse_semantic_version(
    std::string_view text);

// Builds the whole context around the given page table. Its inputs are constants, so a failure
// means a broken build; the text says which step failed.
[[nodiscard]] std::expected<framework::AppContext, std::string> generate_app_context(
    framework::EmbeddedAssetTable assets);

}  // namespace tovel::config
