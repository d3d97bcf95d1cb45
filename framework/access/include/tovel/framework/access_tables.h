// Everything the framework knows about which windows and pages may call which commands.
#pragma once

#include <tovel/framework/ordered_map.h>
#include <tovel/framework/permission_manifest.h>
#include <tovel/framework/resolved_access.h>

namespace tovel::framework {

struct AccessTables {
  // Manifest key ("core:window", or the application's own) -> its permission catalogue.
  OrderedMap<AccessManifest> manifests;
  ResolvedAccess resolved;
  // Set when the application has a permission table of its own. Then calls of the application's
  // commands from its built-in pages are checked like every other call; without it the framework
  // lets those calls through unchecked, as an application without a table cannot grant them.
  bool has_app_table = false;
};

}  // namespace tovel::framework
