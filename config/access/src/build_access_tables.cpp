#include <tovel/config/access_tables.h>

#include "access_parts.h"

namespace tovel::config {

std::expected<framework::AccessTables, std::string> build_access_tables() {
  framework::AccessTables tables;
  access_parts::add_app_manifest(tables.manifests);
  access_parts::add_core_manifests(tables.manifests);
  auto resolved = access_parts::resolve_app_capability(tables.manifests);
  if (!resolved) return std::unexpected(std::move(resolved.error()));
  tables.resolved = std::move(*resolved);
  // The tables always hold the application's own manifest, so its commands are checked from
  // the built-in pages too.
  tables.has_app_table = true;
  return tables;
}

}  // namespace tovel::config
