// A permission manifest: the catalogue of permissions that one plugin, or the application itself,
// defines. Capabilities refer to these permissions and sets by identifier; what the access check
// consults at run time is their resolution (resolved_access.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tovel/framework/ordered_map.h>
#include <tovel/framework/scope_value.h>

namespace tovel::framework {

enum class TargetPlatform : std::uint8_t { linux, windows, macos, android, ios };

// One permission. The identifier is "allow-" or "deny-" and the command's hyphen form; the
// permission names its commands in exactly one of the two lists.
struct PermissionEntry {
  std::string identifier;
  std::vector<std::string> commands_allow;
  std::vector<std::string> commands_deny;
  std::optional<std::string> description;
  std::optional<std::vector<ScopeValue>> scope_allow;
  std::optional<std::vector<ScopeValue>> scope_deny;
  // Absent: the permission holds on every platform.
  std::optional<std::vector<TargetPlatform>> platforms;
  // Positive when present.
  std::optional<std::uint64_t> version;
};

// A named group of permissions. Members are identifiers of permissions of the same manifest, or
// sets of other manifests written "manifest-key:set-identifier" (such as "core:app:default");
// their order is the order they were given in, not sorted.
struct PermissionSetEntry {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;
};

struct AccessManifest {
  std::optional<PermissionSetEntry> default_set;
  OrderedMap<PermissionEntry> permissions;
  OrderedMap<PermissionSetEntry> further_sets;
  std::optional<ScopeValue> global_scope_schema;
};

}  // namespace tovel::framework
