#pragma once

#include <expected>
#include <string>

#include <tovel/framework/access_tables.h>

namespace tovel::testing_support {

// The application's tables, built once for every test of this program.
const std::expected<framework::AccessTables, std::string>& app_tables();

}  // namespace tovel::testing_support
