/*
 * Decides whether a page call may run its command. check_access consults the denied keys first,
 * then the allowed ones, and records which grants fit the caller's origin and labels.
 */
#include "tovel/framework/access_check.h"

#include <algorithm>

namespace tovel::framework {
namespace {

bool any_matches(const std::vector<url::GlobPattern>& patterns, std::string_view label) noexcept {
  return std::ranges::any_of(patterns,
                             [label](const url::GlobPattern& p) { return p.matches(label); });
}

}  // namespace

bool grant_admits(const CommandGrant& grant, const Caller& caller) noexcept {
  // The origin must fit, and then one matching webview or window label is enough. A grant with
  // both label lists empty admits nobody.
  return grant.origin.matches(caller.origin) &&
         (any_matches(grant.webview_labels, caller.webview_label) ||
          any_matches(grant.window_labels, caller.window_label));
}

std::expected<AccessGranted, AccessRefusal> check_access(const AccessTables& tables,
                                                         std::string_view command_key,
                                                         const Caller& caller) noexcept {
  const bool app_command = !command_key.starts_with(plugin_key_prefix);
  if (app_command && caller.origin.is_local() && !tables.has_app_table) return AccessGranted{};

  // A denied key refuses every caller that gets this far; the origins and labels of the grants
  // stored under it are not consulted.
  if (tables.resolved.denied_commands().contains(command_key)) {
    return std::unexpected(AccessRefusal::denied);
  }
  const std::vector<CommandGrant>* grants = tables.resolved.allowed_commands().find(command_key);
  if (grants == nullptr) return std::unexpected(AccessRefusal::not_allowed);

  AccessGranted granted{.grants = *grants, .kept = {}};
  // Runs through the whole list without stopping at the first match, because bit i reports grant
  // i: if grants 0 and 2 fit, bits 0 and 2 are set.
  for (std::size_t i = 0; i < grants->size(); ++i) {
    if (grant_admits((*grants)[i], caller)) granted.kept.set(i);
  }
  if (granted.kept.none()) return std::unexpected(AccessRefusal::no_matching_grant);
  return granted;
}

std::string access_refusal_text(std::string_view command_key) {
  std::string text = "Command ";
  text.append(command_key).append(" not allowed by ACL");
  return text;
}

}  // namespace tovel::framework
