// The resolved form of the application's capabilities: for every permitted command key, the full
// list of grants that may let a call through. Built once before the framework starts and only read
// afterwards, so every pattern in it is compiled up front and a call's check compiles nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <tovel/framework/ordered_map.h>
#include <tovel/framework/scope_value.h>
#include <tovel/url/glob.h>
#include <tovel/url/url.h>
#include <tovel/url/url_pattern.h>

namespace tovel::framework {

// Where a call comes from: one of the application's own built-in pages, or a remote page at an
// address. The address is the caller's and must outlive the check.
class CallOrigin {
 public:
  static CallOrigin local() noexcept { return CallOrigin(nullptr); }
  static CallOrigin remote(const url::Url& page) noexcept { return CallOrigin(&page); }

  bool is_local() const noexcept { return page_ == nullptr; }
  // The calling page's address; nullptr for a local call.
  const url::Url* page() const noexcept { return page_; }

 private:
  explicit CallOrigin(const url::Url* page) noexcept : page_(page) {}
  const url::Url* page_;
};

// Which origins a grant admits: the built-in pages (local), or remote pages whose address fits a
// compiled URL pattern. A remote rule keeps the text it was compiled from, for diagnostics.
class OriginRule {
 public:
  static OriginRule local() { return OriginRule(std::nullopt); }
  static OriginRule remote(url::OriginPattern pattern) { return OriginRule(std::move(pattern)); }

  bool is_local() const noexcept { return !remote_.has_value(); }
  // The compiled rule of a remote grant; nullptr for a local one.
  const url::OriginPattern* remote() const noexcept { return remote_ ? &*remote_ : nullptr; }

  // A local rule matches local calls only; a remote rule matches remote calls whose address fits
  // its pattern. Never allocates.
  bool matches(const CallOrigin& origin) const noexcept;

 private:
  explicit OriginRule(std::optional<url::OriginPattern> remote) : remote_(std::move(remote)) {}
  std::optional<url::OriginPattern> remote_;
};

// One permission to call one command.
struct CommandGrant {
  OriginRule origin = OriginRule::local();
  std::vector<url::GlobPattern> window_labels;
  std::vector<url::GlobPattern> webview_labels;
  std::optional<std::uint64_t> scope_id;
};

struct ResolvedScope {
  std::vector<ScopeValue> allow;
  std::vector<ScopeValue> deny;
};

// The check reports which grants of a command admitted a call as a bit mask, so that it needs no
// memory of its own; a command therefore carries at most this many grants.
inline constexpr std::size_t max_grants_per_command = 64;

class ResolvedAccess {
 public:
  // Puts the grants of a command key into the allowed (or denied) commands, handing back the list
  // that was stored under the same key before, if any. Fails, storing nothing, when the list is
  // longer than max_grants_per_command.
  [[nodiscard]] std::expected<std::optional<std::vector<CommandGrant>>, std::string> allow(
      std::string key, std::vector<CommandGrant> grants);
  [[nodiscard]] std::expected<std::optional<std::vector<CommandGrant>>, std::string> deny(
      std::string key, std::vector<CommandGrant> grants);

  const OrderedMap<std::vector<CommandGrant>>& allowed_commands() const noexcept {
    return allowed_;
  }
  const OrderedMap<std::vector<CommandGrant>>& denied_commands() const noexcept { return denied_; }

  // Scopes narrow what a granted command may touch. Keyed by a grant's scope id, and by plugin
  // name respectively.
  std::map<std::uint64_t, ResolvedScope> command_scopes;
  OrderedMap<ResolvedScope> global_scopes;

 private:
  OrderedMap<std::vector<CommandGrant>> allowed_;
  OrderedMap<std::vector<CommandGrant>> denied_;
};

}  // namespace tovel::framework
