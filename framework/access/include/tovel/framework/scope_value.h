// A scope entry or schema of the access tables: any JSON value, which narrows what a granted
// command may touch.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>

namespace tovel::framework {

// Held by pointer, so that the tables' headers, which reach every file that sees the application
// context, need only nlohmann's declarations; the tables are built once and then only read.
using ScopeValue = std::shared_ptr<const nlohmann::json>;

}  // namespace tovel::framework
