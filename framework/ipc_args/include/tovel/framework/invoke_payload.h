// What a page passes to invoke() besides the command name: named arguments as a JSON object, or
// a raw byte body (an ArrayBuffer or typed array).
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace tovel::framework {

using RawBody = std::vector<std::uint8_t>;

struct InvokePayload {
  std::variant<nlohmann::json, RawBody> body;
};

}  // namespace tovel::framework
