// The steps of build_access_tables, one file each.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include <tovel/framework/access_tables.h>

namespace tovel::config::access_parts {

// A command name with every "_" written "-", as permission identifiers spell it.
[[nodiscard]] std::string hyphen_form(std::string_view command);
// "allow-" and the hyphen form.
[[nodiscard]] std::string allow_identifier(std::string_view command);

// One "allow-" and one "deny-" permission for each command.
[[nodiscard]] framework::OrderedMap<framework::PermissionEntry> command_permissions(
    std::span<const std::string_view> commands);

// The application's own commands, in byte order.
[[nodiscard]] std::span<const std::string_view> app_commands();

void add_app_manifest(framework::OrderedMap<framework::AccessManifest>& manifests);
void add_core_manifests(framework::OrderedMap<framework::AccessManifest>& manifests);

// Resolves the application's capability against the manifests into compiled grants.
[[nodiscard]] std::expected<framework::ResolvedAccess, std::string> resolve_app_capability(
    const framework::OrderedMap<framework::AccessManifest>& manifests);

}  // namespace tovel::config::access_parts
