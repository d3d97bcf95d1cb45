// The application's compiled-in access tables: its own permission manifest, the framework's core
// manifests and the one capability, resolved into the grants that the access check consults.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <tovel/framework/access_tables.h>

namespace tovel::config {

// Key of the application's own permission manifest.
inline constexpr std::string_view app_manifest_key = "__app-acl__";

// Builds the tables once at start-up, compiling every window pattern and origin rule. The text of
// an error names the pattern or rule that did not compile; start-up treats it as fatal.
[[nodiscard]] std::expected<framework::AccessTables, std::string> build_access_tables();

}  // namespace tovel::config
