#include <array>
#include <set>
#include <vector>

#include <tovel/build_settings.h>
#include <tovel/config/access_tables.h>
#include <tovel/framework/access_check.h>
#include <tovel/url/glob.h>
#include <tovel/url/url_pattern.h>

#include "access_parts.h"

namespace tovel::config::access_parts {

namespace {

using framework::AccessManifest;
using framework::CommandGrant;
using framework::OrderedMap;
using framework::OriginRule;
using framework::PermissionEntry;
using framework::PermissionSetEntry;

// The windows whose pages may call: the main window and the further windows that the page opens
// under these prefixes. Any other label, the further windows' default one included, gets nothing.
constexpr std::array<std::string_view, 3> window_patterns = {"main", "tovel-battle-*", "private-*"};

// https pages on the application host, on the second host and on every host under the maker's
// domain. The last alone would cover the first two; the tables keep all three.
std::array<std::string, 3> remote_rules() {
  return {"https://" + std::string(build::app_host), "https://" + std::string(build::second_host),
          "https://*." + std::string(build::maker_domain)};
}

// What the capability grants: the framework's core default set and the application's own allow
// permissions (a reference without a manifest key is one of the application's).
std::vector<std::string> granted_permissions() {
  std::vector<std::string> granted = {"core:default"};
  for (std::string_view command : app_commands()) granted.push_back(allow_identifier(command));
  return granted;
}

struct CommandKeys {
  std::set<std::string> allowed;
  std::set<std::string> denied;
};

// Application commands are keyed by their plain names, plugin commands by
// "plugin:NAME|COMMAND" with the plugin name taken from the manifest key.
std::string command_key(std::string_view manifest_key, std::string_view command) {
  if (manifest_key == app_manifest_key) return std::string(command);
  std::string_view plugin = manifest_key;
  if (plugin.starts_with("core:")) plugin.remove_prefix(5);
  std::string key(framework::plugin_key_prefix);
  key.append(plugin).append("|").append(command);
  return key;
}

// Set members may name sets, which name further sets; a chain this deep can only be a loop.
constexpr int max_set_depth = 8;

std::expected<void, std::string> expand(const OrderedMap<AccessManifest>& manifests,
                                        std::string_view reference,
                                        std::string_view default_manifest, int depth,
                                        CommandKeys& keys) {
  if (depth > max_set_depth) {
    return std::unexpected("access tables: permission sets nest too deep at " +
                           std::string(reference));
  }
  std::string_view manifest_key = default_manifest;
  std::string_view identifier = reference;
  if (auto colon = reference.rfind(':'); colon != std::string_view::npos) {
    manifest_key = reference.substr(0, colon);
    identifier = reference.substr(colon + 1);
  }
  const AccessManifest* manifest = manifests.find(manifest_key);
  if (manifest == nullptr) {
    return std::unexpected("access tables: no manifest for " + std::string(reference));
  }

  const PermissionSetEntry* set = manifest->further_sets.find(identifier);
  if (identifier == "default" && manifest->default_set) set = &*manifest->default_set;
  if (set != nullptr) {
    for (const std::string& member : set->members) {
      if (auto done = expand(manifests, member, manifest_key, depth + 1, keys); !done) return done;
    }
    return {};
  }
  const PermissionEntry* entry = manifest->permissions.find(identifier);
  if (entry == nullptr) {
    return std::unexpected("access tables: no permission " + std::string(reference));
  }
  for (const std::string& command : entry->commands_allow) {
    keys.allowed.insert(command_key(manifest_key, command));
  }
  for (const std::string& command : entry->commands_deny) {
    keys.denied.insert(command_key(manifest_key, command));
  }
  return {};
}

std::expected<std::vector<url::GlobPattern>, std::string> compile_windows() {
  std::vector<url::GlobPattern> compiled;
  for (std::string_view pattern : window_patterns) {
    auto glob = url::parse_window_pattern(pattern);
    if (!glob) {
      return std::unexpected("access tables: window pattern \"" + std::string(pattern) +
                             "\": " + glob.error());
    }
    compiled.push_back(std::move(*glob));
  }
  return compiled;
}

// The four grants every granted command carries: the built-in pages, then each remote rule.
// Each grant compiles its own patterns, so no grant shares state with another.
std::expected<std::vector<CommandGrant>, std::string> capability_grants(
    const std::array<std::string, 3>& rules) {
  std::vector<CommandGrant> grants;
  auto add = [&](OriginRule origin) -> std::expected<void, std::string> {
    auto windows = compile_windows();
    if (!windows) return std::unexpected(std::move(windows.error()));
    grants.push_back({.origin = std::move(origin),
                      .window_labels = std::move(*windows),
                      .webview_labels = {},
                      .scope_id = std::nullopt});
    return {};
  };
  if (auto done = add(OriginRule::local()); !done) return std::unexpected(done.error());
  for (const std::string& rule : rules) {
    auto origin = url::parse_origin_pattern(rule);
    if (!origin) {
      return std::unexpected("access tables: origin rule \"" + rule + "\": " + origin.error());
    }
    if (auto done = add(OriginRule::remote(std::move(*origin))); !done) {
      return std::unexpected(done.error());
    }
  }
  return grants;
}

}  // namespace

std::expected<framework::ResolvedAccess, std::string> resolve_app_capability(
    const OrderedMap<AccessManifest>& manifests) {
  CommandKeys keys;
  for (const std::string& permission : granted_permissions()) {
    if (auto done = expand(manifests, permission, app_manifest_key, 0, keys); !done) {
      return std::unexpected(done.error());
    }
  }

  const std::array<std::string, 3> rules = remote_rules();
  framework::ResolvedAccess resolved;
  auto grant_all = [&](const std::set<std::string>& command_keys,
                       auto insert) -> std::expected<void, std::string> {
    for (const std::string& key : command_keys) {
      auto grants = capability_grants(rules);
      if (!grants) return std::unexpected(std::move(grants.error()));
      auto inserted = (resolved.*insert)(key, std::move(*grants));
      if (!inserted) return std::unexpected(std::move(inserted.error()));
    }
    return {};
  };
  if (auto done = grant_all(keys.allowed, &framework::ResolvedAccess::allow); !done) {
    return std::unexpected(done.error());
  }
  if (auto done = grant_all(keys.denied, &framework::ResolvedAccess::deny); !done) {
    return std::unexpected(done.error());
  }
  return resolved;
}

}  // namespace tovel::config::access_parts
