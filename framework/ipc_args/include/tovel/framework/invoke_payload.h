// What a page passes to invoke() besides the command name: named arguments as a JSON object, or
// a raw byte body (an ArrayBuffer or typed array).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <variant>
#include <vector>

namespace tovel::framework {

using RawBody = std::vector<std::uint8_t>;

struct InvokePayload {
  std::variant<nlohmann::json, RawBody> body;
};

}  // namespace tovel::framework
