/*
 * Builds the application's access tables on the first call and returns that same result on later
 * calls.
 */
#include "app_tables.h"

#include <tovel/config/access_tables.h>

namespace tovel::testing_support {

const std::expected<framework::AccessTables, std::string>& app_tables() {
  static const std::expected<framework::AccessTables, std::string> tables =
      config::build_access_tables();
  return tables;
}

}  // namespace tovel::testing_support
