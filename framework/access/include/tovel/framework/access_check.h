// The access check that stands before every command a page calls: the command key, the labels of
// the calling window and web view and the origin of the calling page decide, against the access
// tables, whether the call may go on. It runs on every call, so it compiles and allocates nothing.
#pragma once

#include <bitset>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include <tovel/framework/access_tables.h>
#include <tovel/framework/resolved_access.h>

namespace tovel::framework {

// Who calls. The views and the page address belong to the caller and must outlive the check.
struct Caller {
  std::string_view window_label;
  std::string_view webview_label;
  CallOrigin origin;
};

// A call that may go on. `grants` are all grants of the command, `kept` marks those that admitted
// the caller (bit i for grants[i]). A local call of an application command that went through
// unchecked, because the application has no table of its own, keeps no grant.
struct AccessGranted {
  std::span<const CommandGrant> grants;
  std::bitset<max_grants_per_command> kept;
};

// Why a call was refused. All reasons reach the page as the same text (access_refusal_text), so
// that a page cannot probe the tables; the reason is for logs and tests.
enum class AccessRefusal : std::uint8_t {
  denied,            // the command has an entry in the denied commands
  not_allowed,       // the command has no entry in the allowed commands
  no_matching_grant  // no grant admits this origin and these labels
};

// Whether `grant` admits the caller: its origin rule matches the call's origin, and one of its
// web-view label patterns matches the web view's label or one of its window label patterns
// matches the window's label.
[[nodiscard]] bool grant_admits(const CommandGrant& grant, const Caller& caller) noexcept;

[[nodiscard]] std::expected<AccessGranted, AccessRefusal> check_access(
    const AccessTables& tables, std::string_view command_key, const Caller& caller) noexcept;

// "Command K not allowed by ACL": what the page's call fails with when the check refuses it.
[[nodiscard]] std::string access_refusal_text(std::string_view command_key);

// Keys of the framework's own plugin commands begin with this; every other key is an
// application command.
inline constexpr std::string_view plugin_key_prefix = "plugin:";

}  // namespace tovel::framework
