#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <tovel/build_settings.h>

namespace tovel::signin {

// Names the one secret-store entry that the maker's applications share.
struct VaultTarget {
  std::string service;  // the maker's reverse-domain sign-in service name
  std::string user;     // always "shared"
};

[[nodiscard]] VaultTarget vault_target(std::string_view service = tovel::build::secret_service);

// Each operation opens its own Secret Service connection and finds the entry
// anew: items with target "default", service and user; when there is none,
// items with service and user and no target at all. More than one match fails
// every operation. Locked items are unlocked through the service first. Errors
// are the store's own descriptions; no secret ever appears in them.

// Replaces the one entry's secret, or creates the entry in the default
// collection with its label and attributes.
[[nodiscard]] std::expected<void, std::string> vault_store(const VaultTarget& target,
                                                           std::string_view text);

// The entry's text; none when there is no entry. A secret that is not UTF-8 fails.
[[nodiscard]] std::expected<std::optional<std::string>, std::string> vault_read(
    const VaultTarget& target);

// Deletes the entry; having no entry is success.
[[nodiscard]] std::expected<void, std::string> vault_delete(const VaultTarget& target);

}  // namespace tovel::signin
