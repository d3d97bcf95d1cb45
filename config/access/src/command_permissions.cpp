#include <algorithm>

#include "access_parts.h"

namespace tovel::config::access_parts {

using framework::OrderedMap;
using framework::PermissionEntry;

std::string hyphen_form(std::string_view command) {
  std::string text(command);
  std::ranges::replace(text, '_', '-');
  return text;
}

std::string allow_identifier(std::string_view command) { return "allow-" + hyphen_form(command); }

OrderedMap<PermissionEntry> command_permissions(std::span<const std::string_view> commands) {
  std::vector<PermissionEntry> entries;
  entries.reserve(commands.size() * 2);
  for (std::string_view command : commands) {
    PermissionEntry& allow = entries.emplace_back();
    allow.identifier = allow_identifier(command);
    allow.commands_allow = {std::string(command)};
    PermissionEntry& deny = entries.emplace_back();
    deny.identifier = "deny-" + hyphen_form(command);
    deny.commands_deny = {std::string(command)};
  }
  // Filling in key order appends every entry at the end of the map instead of shifting it.
  std::ranges::sort(entries, {}, &PermissionEntry::identifier);
  OrderedMap<PermissionEntry> permissions;
  for (PermissionEntry& entry : entries) {
    std::string key = entry.identifier;
    (void)permissions.insert(std::move(key), std::move(entry));
  }
  return permissions;
}

}  // namespace tovel::config::access_parts
