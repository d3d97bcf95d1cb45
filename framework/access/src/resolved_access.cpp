/*
 * Fills the allowed and denied command tables through one shared helper, so both keep the same
 * limit on grants per key.
 */
#include "tovel/framework/resolved_access.h"

namespace tovel::framework {
namespace {

std::expected<std::optional<std::vector<CommandGrant>>, std::string> insert_grants(
    OrderedMap<std::vector<CommandGrant>>& map, std::string key, std::vector<CommandGrant> grants) {
  // Checked before the map is touched, so a refused list leaves an earlier entry in place. A list
  // of 64 grants fits, 65 fail. The key is moved only after this check, which keeps it readable
  // for the error text.
  if (grants.size() > max_grants_per_command) {
    return std::unexpected("access tables: command " + key + " has " +
                           std::to_string(grants.size()) + " grants, at most " +
                           std::to_string(max_grants_per_command) + " fit");
  }
  return map.insert(std::move(key), std::move(grants));
}

}  // namespace

std::expected<std::optional<std::vector<CommandGrant>>, std::string> ResolvedAccess::allow(
    std::string key, std::vector<CommandGrant> grants) {
  return insert_grants(allowed_, std::move(key), std::move(grants));
}

std::expected<std::optional<std::vector<CommandGrant>>, std::string> ResolvedAccess::deny(
    std::string key, std::vector<CommandGrant> grants) {
  return insert_grants(denied_, std::move(key), std::move(grants));
}

}  // namespace tovel::framework
